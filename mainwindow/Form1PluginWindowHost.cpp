// The main window's side of the plug-ins: their File menu entries, the bands and View > Toolbar
// Bands entries of their tool bars, and what the host interface's services need of the window.
#include "app/Globals.h"
#include "mainwindow/Form1.h"
#include "mainwindow/Form1PluginHost.h"
#include "mainwindow/PluginBands.h"
#include "viewport/ViewportServices.h"
#include "viewport/picWindow.h"

#include <QAction>
#include <QMenu>
#include <QProgressBar>

namespace {

// A new last entry of a plug-in format menu; the menu's handler finds the plug-in by the data.
void AddFormatEntry(QMenu& menu, const char* arrayName, const QString& caption, int32_t plugin) {
    QAction* entry = menu.addAction(caption);
    entry->setObjectName(Indexed(arrayName, static_cast<int>(menu.actions().size())));
    entry->setData(QString::number(plugin));
}

} // namespace

Form1PluginHost::Form1PluginHost(Form1& form, int32_t pluginIndex)
    : PluginHost(form, pluginIndex), form_(form) {}

QObject* Form1PluginHost::MainWindowObject() const {
    return &form_;
}

void Form1::AddImportEntry(const QString& caption, int32_t plugin) {
    AddFormatEntry(*Menu(QStringLiteral("mnuImportFile")), "mnuImport", caption, plugin);
}

void Form1::AddExportEntry(const QString& caption, int32_t plugin) {
    AddFormatEntry(*Menu(QStringLiteral("mnuExportFile")), "mnuExport", caption, plugin);
}

PluginToolbarPlace Form1::PlacePluginToolbar(QWidget& frame, const QString& pluginName) {
    const int32_t f = ++pluginToolbars_;
    return {f, ::PlacePluginToolbar(*this, frame, f, pluginName)};
}

void Form1::AddToolbarBandsEntry(int32_t frameIndex, const QString& caption, int32_t plugin) {
    AddPluginBandsEntry(*this, frameIndex, caption, plugin);
}

int64_t Form1::FocusedViewportWindow() const {
    return static_cast<const ::picWindow*>(picWindow(PicBoxFocused))->WindowHandle();
}
