#pragma once

#include <cstdint>

// Stand-ins for the plug-in start-up and release, and for calling a plug-in's import or
// export by its index in the plug-in table.
void LoadAndInitPlugins();
void UnloadPlugins();
void PluginImport(int32_t index);
void PluginExport(int32_t index);
void InformPluginsOfKeyPress(int16_t& keyCode, int16_t& shift);
// Lets every plug-in that asks for viewport events draw into the picture being painted.
void Plugin_Paint(int16_t viewport);
