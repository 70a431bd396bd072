#include "plugins/PluginLibrary.h"

#include "plgfrk/PlgFrk.h"
#include "plgfrk/PlgFrkGuard.h"
#include "plugins/PluginLoaderExit.h"

#include <QLibrary>
#include <QVersionNumber>
#include <exception>
#include <unistd.h>

namespace {

// What an older plug-in library may lack: the text of its factory's last failure.
const char* const kCreateFailureSymbol = "PlgFrkCreateFailure";
using PlgFrkCreateFailureFn = const char* (*)();

// Whether the Qt a plug-in library was compiled against fits the Qt the editor runs with: the same
// major version, no newer than the editor's (Qt keeps older builds of a major version working,
// not newer ones). A library that tells no version, built before plug-ins told it, is taken.
bool QtBuildFits(QLibrary& library, PluginRefusal& refusal) {
    const auto told = reinterpret_cast<PlgFrkQtVersionFn>(library.resolve(kPlgFrkQtVersionSymbol));
    if (!told)
        return true;
    const int32_t built = told();
    const QVersionNumber plugin(built >> 16 & 0xFF, built >> 8 & 0xFF, built & 0xFF);
    const QVersionNumber editor = QVersionNumber::fromString(QString::fromLatin1(qVersion()));
    if (plugin.majorVersion() == editor.majorVersion() && plugin <= editor)
        return true;
    refusal = {PluginRefusalKind::OtherQt, {plugin.toString(), editor.toString()}};
    return false;
}

// A library may fork while it loads or its plug-in is made, and the copy come back here as a copy
// of the program that loads it: a second editor, or a second check writing into the report. Only
// the process that loads the library goes on; a copy ends at once, wherever it comes back, and
// also where it calls exit() (PluginLoaderExit.h).
class OnlyTheLoaderGoesOn {
public:
    OnlyTheLoaderGoesOn() { GuardPluginLoaderExit(); }
    ~OnlyTheLoaderGoesOn() { EndACopy(); }
    OnlyTheLoaderGoesOn(const OnlyTheLoaderGoesOn&) = delete;
    OnlyTheLoaderGoesOn& operator=(const OnlyTheLoaderGoesOn&) = delete;

    static void EndACopy() {
        if (IsCopyOfPluginLoader())
            ::_exit(0);
    }
};

} // namespace

OpenedPluginLibrary OpenPluginLibrary(const QString& path, PluginRefusal& refusal,
                                      const std::function<void(const char* step)>& onStep) {
    const OnlyTheLoaderGoesOn loader;
    const auto step = [&](const char* name) {
        loader.EndACopy();
        if (onStep)
            onStep(name);
    };
    refusal = {};
    QLibrary library(path);
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    step(kPluginStepLoad);
    if (!library.load()) {
        refusal = {PluginRefusalKind::NotLoaded, {library.errorString()}};
        return {};
    }
    const auto layout = reinterpret_cast<PlgFrkLayoutVersionFn>(library.resolve(kPlgFrkLayoutVersionSymbol));
    const auto create = reinterpret_cast<PlgFrkCreatePluginFn>(library.resolve(kPlgFrkCreatePluginSymbol));
    if (!layout || !create) {
        refusal = {PluginRefusalKind::NoFactory, {}};
        library.unload();
        return {};
    }
    try {
        const int32_t version = layout();
        if (version != kPlgFrkLayoutVersion) {
            refusal = {PluginRefusalKind::OtherLayout, {QString::number(version)}};
            library.unload();
            return {};
        }
        if (!QtBuildFits(library, refusal)) {
            library.unload();
            return {};
        }
        step(kPluginStepCreate);
        std::unique_ptr<IPlgFrktoZUL> plugin(create());
        if (!plugin) {
            // The factory keeps what stopped the plug-in's constructor, when it was built to.
            const auto failure =
                reinterpret_cast<PlgFrkCreateFailureFn>(library.resolve(kCreateFailureSymbol));
            const char* text = failure ? failure() : nullptr;
            refusal = {PluginRefusalKind::NotCreated, {text ? QString::fromUtf8(text) : QString()}};
            return {nullptr, reinterpret_cast<const void*>(create), 0, QString()};
        }
        OpenedPluginLibrary opened{std::move(plugin), reinterpret_cast<const void*>(create), 0, QString()};
        step(kPluginStepVersion);
        const PlgFrkStatus read = PlgFrkGuarded(
            QLatin1String(kPluginStepVersion), [&] { return opened.plugin->PluginVersion(&opened.version); });
        if (read.Failed()) {
            refusal = {PluginRefusalKind::NoVersion, {read.Description}};
            return opened;
        }
        // What it answers is the editor's to judge; one that cannot tell has no name.
        step(kPluginStepName);
        QString name;
        if (PlgFrkGuarded(QLatin1String(kPluginStepName), [&] {
                return opened.plugin->PluginName(&name);
            }).Succeeded())
            opened.name = name;
        return opened;
    } catch (const std::exception& e) {
        refusal = {PluginRefusalKind::NotCreated, {QString::fromLocal8Bit(e.what())}};
    } catch (...) {
        refusal = {PluginRefusalKind::NotCreated, {QString()}};
    }
    return {};
}

QString PluginCheckStamp() {
    // The first number is the check's own: raised when it comes to look at more.
    return QStringLiteral("check 2, layout %1, Qt %2")
        .arg(kPlgFrkLayoutVersion)
        .arg(QLatin1String(qVersion()));
}
