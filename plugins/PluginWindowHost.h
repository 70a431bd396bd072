#pragma once

#include <QString>
#include <cstdint>

class QWidget;

// Where a tool bar plug-in's tool bar was placed: the holder (1 for the first tool bar plug-in)
// and the band that holds it.
struct PluginToolbarPlace {
    int32_t frameIndex = 0;
    int32_t bandIndex = 0;
};

// The main window's side of the plug-ins: the menu entries and bands that the loaded plug-ins get
// at start-up, and what the host interface's services need of the window. The main window
// implements it; a failure is raised to the caller.
class PluginWindowHost {
public:
    virtual ~PluginWindowHost() = default;

    // A new last entry of File > Import, respectively File > Export, that calls plug-in index.
    virtual void AddImportEntry(const QString& caption, int32_t plugin) = 0;
    virtual void AddExportEntry(const QString& caption, int32_t plugin) = 0;
    // Puts frame into a new holder inside a new band after the others, the holder tagged with
    // the plug-in's name.
    virtual PluginToolbarPlace PlacePluginToolbar(QWidget& frame, const QString& pluginName) = 0;
    // The View > Toolbar Bands entry of the band of holder frameIndex: checked, calling plug-in
    // index.
    virtual void AddToolbarBandsEntry(int32_t frameIndex, const QString& caption, int32_t plugin) = 0;

    // The engine window of the viewport that last had the focus.
    virtual int64_t FocusedViewportWindow() const = 0;
    // The busy state: false turns it on (hourglass pointers, "Please wait!" in panel 6), true
    // turns it off again.
    virtual void SetMousePtrToHourGlass(bool restore) = 0;
    virtual bool IsBusy() const = 0;
};
