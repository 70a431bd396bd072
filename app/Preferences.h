#pragma once

// Reads every preference from the settings store into the application-wide values and binds
// the interface language.
void LoadPreferences();
