#pragma once

#include <cstdint>

// Stand-ins for the plug-in start-up and release, and for calling a plug-in's import or
// export by its index in the plug-in table.
void LoadAndInitPlugins();
void UnloadPlugins();
void PluginImport(int32_t index);
void PluginExport(int32_t index);
// Stand-ins for undoing and redoing the last action of the plug-in at index.
void PluginUndo(int32_t index);
void PluginRedo(int32_t index);
void InformPluginsOfKeyPress(int16_t& keyCode, int16_t& shift);
// Lets every plug-in that asks for viewport events draw into the picture being painted.
void Plugin_Paint(int16_t viewport);

// Stand-ins for telling the plug-ins of a new world, of the world's root group and of a change
// of the selection.
void InformPluginsOfWorldChange();
void InformPluginsOfSelectedEntityChange();
void InformPluginsOfChangeInRootGrpHandle();
// Offers a viewport's mouse move or release to the plug-ins that ask for viewport events; true
// when one of them handled it. A plug-in may change the arguments for the editor's own handling.
bool Plugin_MouseMove(int16_t& viewport, int16_t& button, int16_t& shift, float& x, float& y);
bool Plugin_MouseUp(int16_t& viewport, int16_t& button, int16_t& shift, float& x, float& y);
