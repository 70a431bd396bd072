#pragma once

#include "plugins/PluginRefusal.h"

#include <QString>
#include <functional>
#include <memory>

class IPlgFrktoZUL;

// Opens one plug-in library and creates its plug-in, as the editor does and as the check program
// does before it (PluginCheckMain.cpp): the system loads the library with every symbol resolved
// (a function no library defines would otherwise end the program at its first call), then its
// layout version and the Qt it was built against must fit this editor, then its factory makes the
// plug-in. The library stays mapped: a plug-in's widgets and queued events may outlive it.
struct OpenedPluginLibrary {
    std::unique_ptr<IPlgFrktoZUL> plugin;
    // An address of the library's code (its factory), by which its mapped code is found.
    const void* code = nullptr;
};
// onStep is told each step (kPluginStepLoad, kPluginStepCreate) before it runs. Null plugin with
// the refusal when the file is no plug-in of this editor.
OpenedPluginLibrary OpenPluginLibrary(const QString& path, PluginRefusal& refusal,
                                      const std::function<void(const char* step)>& onStep = {});

// What the editor's version and layout stand for in a kept verdict: a verdict made for another
// layout or another Qt is made again.
QString PluginCheckStamp();
