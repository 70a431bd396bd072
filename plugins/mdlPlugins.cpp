#include "plugins/mdlPlugins.h"

#include "app/ErrLog.h"
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/ProgramFolder.h"
#include "math/AppError.h"
#include "plgfrk/PlgFrk.h"
#include "plugins/PluginCall.h"
#include "plugins/PluginWindowHost.h"
#include "plugins/mdlPluginsLanguage.h"
#include "scene/RootGroup.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "undo/UndoHost.h"
#include "undo/WorldChanged.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QVersionNumber>
#include <memory>
#include <vector>

namespace {

const QString kModule = QStringLiteral("mdlPlugins");

struct LoadedPlugin {
    QString file;
    std::unique_ptr<IPlgFrktoZUL> plugin;
    // Set once the plug-in has failed in a viewport event: it gets no more of them.
    bool viewportEventsStopped = false;
};

std::vector<LoadedPlugin> gTable;
int32_t gCount = 0;
// The plug-ins hear of language changes while they are loaded.
Connection gLanguageNotice;

LoadedPlugin& Entry(int32_t index) {
    if (index < 1 || index > gCount || !gTable[static_cast<size_t>(index - 1)].plugin)
        throw AppError(errSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    return gTable[static_cast<size_t>(index - 1)];
}

// The plug-in's name, or "" when it cannot tell: for messages that must not fail themselves.
QString NameForMessage(IPlgFrktoZUL& plugin) {
    QString name;
    const PlgFrkStatus status =
        PlgFrkGuarded(QStringLiteral("PluginName"), [&] { return plugin.PluginName(&name); });
    return status.Succeeded() ? name : QString();
}

// Whether the Qt a plug-in library was compiled against fits the Qt the editor runs with: the same
// major version, no newer than the editor's (Qt keeps older builds of a major version working,
// not newer ones). A library that tells no version, built before plug-ins told it, is taken.
bool QtBuildFits(QLibrary& library, QString& reason) {
    const auto told = reinterpret_cast<PlgFrkQtVersionFn>(library.resolve(kPlgFrkQtVersionSymbol));
    if (!told)
        return true;
    const int32_t built = told();
    const QVersionNumber plugin(built >> 16 & 0xFF, built >> 8 & 0xFF, built & 0xFF);
    const QVersionNumber editor = QVersionNumber::fromString(QString::fromLatin1(qVersion()));
    if (plugin.majorVersion() == editor.majorVersion() && plugin <= editor)
        return true;
    reason = QStringLiteral("The plug-in was built against Qt %1; this editor runs with Qt %2.")
                 .arg(plugin.toString(), editor.toString());
    return false;
}

// Opens one plug-in file: its layout version first, then the Qt it was built against, then its
// factory. Empty when the file is no
// plug-in of this editor, with the reason.
std::unique_ptr<IPlgFrktoZUL> CreatePlugin(const QString& path, QString& reason) {
    // The library stays mapped after a successful load: the plug-in's widgets and queued events
    // may outlive the plug-in object until the program ends.
    QLibrary library(path);
    if (!library.load()) {
        reason = library.errorString();
        return nullptr;
    }
    const auto layout = reinterpret_cast<PlgFrkLayoutVersionFn>(library.resolve(kPlgFrkLayoutVersionSymbol));
    const auto create = reinterpret_cast<PlgFrkCreatePluginFn>(library.resolve(kPlgFrkCreatePluginSymbol));
    if (!layout || !create) {
        reason =
            QStringLiteral("The file exports no plug-in (%1 and %2 are required).")
                .arg(QLatin1String(kPlgFrkLayoutVersionSymbol), QLatin1String(kPlgFrkCreatePluginSymbol));
        library.unload();
        return nullptr;
    }
    try {
        const int32_t version = layout();
        if (version != kPlgFrkLayoutVersion) {
            reason =
                QStringLiteral("The plug-in was built for interface layout %1; this editor has layout %2.")
                    .arg(version)
                    .arg(kPlgFrkLayoutVersion);
            library.unload();
            return nullptr;
        }
        if (!QtBuildFits(library, reason)) {
            library.unload();
            return nullptr;
        }
        std::unique_ptr<IPlgFrktoZUL> plugin(create());
        if (!plugin)
            reason = QStringLiteral("The plug-in's factory made no plug-in.");
        return plugin;
    } catch (const std::exception& e) {
        reason = QStringLiteral("The plug-in's factory failed: ") + QString::fromLocal8Bit(e.what());
    } catch (...) {
        reason = QStringLiteral("The plug-in's factory failed.");
    }
    return nullptr;
}

// One step of a plug-in's start-up: a failure is logged and shown, and the start-up goes on.
template <class Body> void StartUpStep(IPlgFrktoZUL& plugin, Body&& body) {
    try {
        body();
    } catch (...) {
        const AppError e = CurrentError();
        LogEventQuietly(e.Description(), ErrLog::vbLogEventTypeError);
        MsgBox(gStr[158] + QStringLiteral(": ") + NameForMessage(plugin), vbOKOnly | vbInformation);
    }
}

void SetUpToolbarPlugin(IPlgFrktoZUL& plugin, int32_t k, PluginWindowHost& window) {
    QWidget* frame = nullptr;
    CallPlugin(QStringLiteral("ToolbarFrame"), [&] { return plugin.ToolbarFrame(&frame); });
    if (!frame)
        return;
    QString name;
    CallPlugin(QStringLiteral("PluginName"), [&] { return plugin.PluginName(&name); });
    const PluginToolbarPlace place = window.PlacePluginToolbar(*frame, name);
    CallPlugin(QStringLiteral("ToolbarFrameIndex"),
               [&] { return plugin.ToolbarFrameIndex(place.frameIndex); });
    CallPlugin(QStringLiteral("ToolbarFlag29"), [&] { return plugin.ToolbarFlag29(0); });
    CallPlugin(QStringLiteral("ToolbarBandIndex"), [&] { return plugin.ToolbarBandIndex(place.bandIndex); });
    QString caption;
    CallPlugin(QStringLiteral("ToolbarMenuCaption"), [&] { return plugin.ToolbarMenuCaption(&caption); });
    window.AddToolbarBandsEntry(place.frameIndex, caption, k);
}

void SetUpFileFormatPlugin(IPlgFrktoZUL& plugin, int32_t k, PluginWindowHost& window) {
    StartUpStep(plugin, [&] {
        bool supports = false;
        CallPlugin(QStringLiteral("SupportsImport"), [&] { return plugin.SupportsImport(&supports); });
        if (!supports)
            return;
        QString name;
        CallPlugin(QStringLiteral("PluginName"), [&] { return plugin.PluginName(&name); });
        window.AddImportEntry(name, k);
    });
    StartUpStep(plugin, [&] {
        bool supports = false;
        CallPlugin(QStringLiteral("SupportsExport"), [&] { return plugin.SupportsExport(&supports); });
        if (!supports)
            return;
        QString name;
        CallPlugin(QStringLiteral("PluginName"), [&] { return plugin.PluginName(&name); });
        window.AddExportEntry(name, k);
    });
}

// Walks the table for a notice: the first failure stops the walk, traced with procedure.
template <class Body> void Notify(const char* procedure, Body&& body) {
    TraceFailuresOf(kModule, procedure, [&] {
        // Plug-ins already released hear nothing more.
        for (int32_t k = 1; k <= gCount; ++k)
            if (IPlgFrktoZUL* plugin = gTable[static_cast<size_t>(k - 1)].plugin.get())
                body(*plugin);
    });
}

// Walks the plug-ins that want viewport events now. A failing plug-in is reported once, with its
// name and file, and left out of viewport events from then on.
template <class Body> void ViewportEvent(const char* procedure, Body&& body) {
    for (int32_t k = 1; k <= gCount; ++k) {
        LoadedPlugin& entry = gTable[static_cast<size_t>(k - 1)];
        if (!entry.plugin || entry.viewportEventsStopped)
            continue;
        IPlgFrktoZUL& plugin = *entry.plugin;
        try {
            bool wants = false;
            CallPlugin(QStringLiteral("WantsViewPortEvents"),
                       [&] { return plugin.WantsViewPortEvents(&wants); });
            if (wants)
                body(plugin);
        } catch (...) {
            entry.viewportEventsStopped = true;
            const AppError e = CurrentError();
            const QString description = e.Description() + QStringLiteral("\nPlug-in '") +
                                        NameForMessage(plugin) + QStringLiteral("' (") + entry.file +
                                        QStringLiteral(") gets no more viewport events in this session.");
            ReportUnexpectedError(e.Number(), description,
                                  BuildErrorSource(e.Source(), kModule, QString::fromLatin1(procedure)));
        }
    }
}

bool ViewportMouse(const char* procedure, bool mouseUp, int16_t& viewport, int16_t& button, int16_t& shift,
                   float& x, float& y) {
    bool handled = false;
    ViewportEvent(procedure, [&](IPlgFrktoZUL& plugin) {
        bool answer = false;
        if (mouseUp)
            CallPlugin(QStringLiteral("ViewPortMouseUp"),
                       [&] { return plugin.ViewPortMouseUp(viewport, button, shift, x, y, &answer); });
        else
            CallPlugin(QStringLiteral("ViewPortMouseMove"),
                       [&] { return plugin.ViewPortMouseMove(viewport, button, shift, x, y, &answer); });
        handled = handled || answer;
    });
    return handled;
}

} // namespace

int32_t PluginCount() {
    return gCount;
}

IPlgFrktoZUL& PluginTable(int32_t index) {
    return *Entry(index).plugin;
}

QString PluginFile(int32_t index) {
    return Entry(index).file;
}

QStringList FindPluginFiles(const QString& folder) {
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return {};
    dir.setNameFilters({QStringLiteral("*.so")});
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    dir.setSorting(QDir::Name);
    QStringList files;
    for (const QFileInfo& info : dir.entryInfoList())
        files.append(info.absoluteFilePath());
    return files;
}

QString GetFileTitle(const QString& path) {
    const QString name = path.section(QLatin1Char('/'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

bool PluginVersionAccepted(int32_t version) {
    const QString text = QString::number(version);
    return version == 0 || (text.size() >= 2 && text[1] == QLatin1Char('2'));
}

void LoadAndInitPlugins(IZULtoPlgFrk& host, PluginWindowHost& window) {
    LoadPlugins();
    InitPlugins(host, window);
    gLanguageNotice = LanguageChanged().Connect(InformPluginsOfChangeInUserLCID);
}

void LoadPlugins() {
    gTable.clear();
    gCount = 0;
    for (const QString& file : FindPluginFiles(QDir(ProgramFolder()).filePath(QStringLiteral("plugins")))) {
        QString reason;
        std::unique_ptr<IPlgFrktoZUL> plugin = CreatePlugin(file, reason);
        if (!plugin) {
            LogEventQuietly(gStr[157] + QStringLiteral(": ") + file + QStringLiteral("\n") + reason,
                            ErrLog::vbLogEventTypeError);
            MsgBox(gStr[157] + QStringLiteral(": ") + file, vbOKOnly | vbInformation);
            continue;
        }
        int32_t version = 0;
        const PlgFrkStatus read =
            PlgFrkGuarded(QStringLiteral("PluginVersion"), [&] { return plugin->PluginVersion(&version); });
        if (read.Failed()) {
            // A plug-in that cannot tell its version is left out; the log says why.
            LogEventQuietly(file + QStringLiteral(": PluginVersion failed: ") + read.Description,
                            ErrLog::vbLogEventTypeError);
            continue;
        }
        if (!PluginVersionAccepted(version)) {
            MsgBox(gStr[155] + QStringLiteral(" '") + NameForMessage(*plugin) + QStringLiteral("' ") +
                       gStr[156] + QStringLiteral(" 2"),
                   vbOKOnly | vbInformation);
            continue;
        }
        gTable.push_back(LoadedPlugin{file, std::move(plugin), false});
    }
    gCount = static_cast<int32_t>(gTable.size());
}

void InitPlugins(IZULtoPlgFrk& host, PluginWindowHost& window) {
    WatchPluginCallStates(&window);
    for (int32_t k = 1; k <= gCount; ++k) {
        IPlgFrktoZUL& plugin = *Entry(k).plugin;
        StartUpStep(plugin,
                    [&] { CallPlugin(QStringLiteral("SetHost"), [&] { return plugin.SetHost(&host); }); });
        StartUpStep(plugin, [&] {
            CallPlugin(QStringLiteral("RootGroupHandle"), [&] { return plugin.RootGroupHandle(RootGroup); });
        });
        StartUpStep(plugin, [&] {
            CallPlugin(QStringLiteral("PluginIndex"), [&] { return plugin.PluginIndex(k); });
        });
        int32_t kind = -1;
        StartUpStep(plugin, [&] {
            CallPlugin(QStringLiteral("PluginType"), [&] { return plugin.PluginType(&kind); });
        });
        if (kind == PluginKindToolbar)
            StartUpStep(plugin, [&] { SetUpToolbarPlugin(plugin, k, window); });
        else if (kind == PluginKindFileFormat)
            SetUpFileFormatPlugin(plugin, k, window);
    }
}

void UnloadPlugins() {
    gLanguageNotice.Disconnect();
    WatchPluginCallStates(nullptr);
    for (LoadedPlugin& entry : gTable)
        entry.plugin.reset();
}

void PluginImport(int32_t index) {
    IPlgFrktoZUL& plugin = PluginTable(index);
    int32_t ignored = 0;
    // The import changed the world through the engine, which records nothing the save prompt
    // would see: mark it, or closing would drop the import silently. A failing import may have
    // changed it halfway, so the mark comes first.
    MarkWorldChanged();
    // An import the plug-in recorded as an action of its own is undone as that one step. One it
    // did not record cannot be undone, and the entries below it no longer fit the world: the
    // stack is emptied, as loading a world empties it, so Undo never takes back an earlier step.
    const std::shared_ptr<ActionUndoRedo> newest = UndoRedoStack ? UndoRedoStack->Retrive() : nullptr;
    const auto forgetUnrecorded = [&newest] {
        if (!UndoRedoStack || UndoRedoStack->Retrive() != newest)
            return;
        UndoRedoStack->Reset();
        if (UndoHost* host = GetUndoHost()) {
            host->SetUndoEnabled(false);
            host->SetRedoEnabled(false);
        }
    };
    try {
        CallPlugin(QStringLiteral("Import"), [&] { return plugin.Import(&ignored); });
    } catch (...) {
        forgetUnrecorded();
        throw;
    }
    forgetUnrecorded();
}

void PluginExport(int32_t index) {
    IPlgFrktoZUL& plugin = PluginTable(index);
    int32_t ignored = 0;
    CallPlugin(QStringLiteral("Export"), [&] { return plugin.Export(&ignored); });
}

void PluginUndo(int32_t index) {
    IPlgFrktoZUL& plugin = PluginTable(index);
    CallPlugin(QStringLiteral("Undo"), [&] { return plugin.Undo(); });
}

void PluginRedo(int32_t index) {
    IPlgFrktoZUL& plugin = PluginTable(index);
    CallPlugin(QStringLiteral("Redo"), [&] { return plugin.Redo(); });
}

void InformPluginsOfKeyPress(int16_t& keyCode, int16_t& shift) {
    Notify("InformPluginsOfKeyPress", [&](IPlgFrktoZUL& plugin) {
        CallPlugin(QStringLiteral("KeyPress"), [&] { return plugin.KeyPress(keyCode, shift); });
    });
}

void InformPluginsOfWorldChange() {
    Notify("InformPluginsOfWorldChange", [](IPlgFrktoZUL& plugin) {
        CallPlugin(QStringLiteral("WorldChanged"), [&] { return plugin.WorldChanged(); });
    });
}

void InformPluginsOfSelectedEntityChange() {
    Notify("InformPluginsOfSelectedEntityChange", [](IPlgFrktoZUL& plugin) {
        CallPlugin(QStringLiteral("SelectedEntityChanged"), [&] { return plugin.SelectedEntityChanged(); });
    });
}

void InformPluginsOfChangeInRootGrpHandle() {
    Notify("InformPluginsOfChangeInRootGrpHandle", [](IPlgFrktoZUL& plugin) {
        CallPlugin(QStringLiteral("RootGroupHandle"), [&] { return plugin.RootGroupHandle(RootGroup); });
    });
}

void InformPluginsOfChangeInUserLCID() {
    Notify("InformPluginsOfChangeInUserLCID", [](IPlgFrktoZUL& plugin) {
        CallPlugin(QStringLiteral("UserLCIDChanged"), [&] { return plugin.UserLCIDChanged(APP_LCID); });
    });
}

bool Plugin_MouseMove(int16_t& viewport, int16_t& button, int16_t& shift, float& x, float& y) {
    return ViewportMouse("Plugin_MouseMove", false, viewport, button, shift, x, y);
}

bool Plugin_MouseUp(int16_t& viewport, int16_t& button, int16_t& shift, float& x, float& y) {
    return ViewportMouse("Plugin_MouseUp", true, viewport, button, shift, x, y);
}

void Plugin_Paint(int16_t viewport, int32_t dc) {
    ViewportEvent("Plugin_Paint", [&](IPlgFrktoZUL& plugin) {
        CallPlugin(QStringLiteral("ViewPortPaint"), [&] { return plugin.ViewPortPaint(viewport, dc); });
    });
}

int32_t GetPluginIndexByName(const QString& name) {
    for (int32_t k = 1; k <= gCount; ++k) {
        QString own;
        IPlgFrktoZUL& plugin = PluginTable(k);
        CallPlugin(QStringLiteral("PluginName"), [&] { return plugin.PluginName(&own); });
        if (own == name)
            return k;
    }
    return 0;
}
