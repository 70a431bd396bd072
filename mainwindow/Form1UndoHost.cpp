// The main window's side of the undo records' host interface: the plug-ins' own undo and redo,
// which the records may not reach themselves.
#include "mainwindow/Form1.h"
#include "plugins/mdlPlugins.h"

void Form1::PluginUndo(int32_t index) {
    ::PluginUndo(index);
}

void Form1::PluginRedo(int32_t index) {
    ::PluginRedo(index);
}
