#pragma once

#include <cstdint>

// Stand-ins for the plug-in start-up and release, and for calling a plug-in's import or
// export by its index in the plug-in table.
void LoadAndInitPlugins();
void UnloadPlugins();
void PluginImport(int32_t index);
void PluginExport(int32_t index);
