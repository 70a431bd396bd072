#pragma once

#include "plugins/PluginRefusal.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class IPlgFrktoZUL;

// Opens one plug-in library and creates its plug-in, as the editor does and as the check program
// does before it (PluginCheckMain.cpp): the system loads the library with every symbol resolved
// (a function no library defines would otherwise end the program at its first call), then its
// layout version and the Qt it was built against must fit this editor, then its factory makes the
// plug-in, which tells its version and its name. Every call into the library is guarded here, for
// the check and the editor alike. The library stays mapped: a plug-in's widgets and queued events
// may outlive it.
struct OpenedPluginLibrary {
    // Set when the factory made one, even when it could not tell its version (then refused).
    std::unique_ptr<IPlgFrktoZUL> plugin;
    // An address of the library's code (its factory), by which its mapped code is found; set once
    // the factory has run.
    const void* code = nullptr;
    int32_t version = 0;
    // Empty when the plug-in cannot tell it.
    QString name;
};
// onStep is told each step (kPluginStepLoad, kPluginStepCreate, kPluginStepVersion,
// kPluginStepName) before it runs. The refusal is set when the file is no plug-in of this editor.
OpenedPluginLibrary OpenPluginLibrary(const QString& path, PluginRefusal& refusal,
                                      const std::function<void(const char* step)>& onStep = {});

// What the editor's version and layout stand for in a kept verdict: a verdict made for another
// layout or another Qt is made again.
QString PluginCheckStamp();
