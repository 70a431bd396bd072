#pragma once

// Stand-in for the Mirror command.
void MirrorObjects();
