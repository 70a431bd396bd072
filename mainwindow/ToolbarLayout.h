#pragma once

// Stand-ins for the tool bar layout: the factory save, the user's save and restore, the reset.
void SaveOriginalStateOfAllFormTlbrs();
void SaveToolbars();
void RestoreToolbars();
void ResetToolbar();
