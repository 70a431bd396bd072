#include "plugins/mdlPlugins.h"

#include "app/LocaleResources.h"
#include "math/AppError.h"
#include "plugins/mdlPluginsLanguage.h"

namespace {
// The plug-ins hear of language changes while they are loaded.
Connection gLanguageNotice;
} // namespace

void LoadAndInitPlugins() {
    gLanguageNotice = LanguageChanged().Connect(InformPluginsOfChangeInUserLCID);
}
void UnloadPlugins() {
    gLanguageNotice.Disconnect();
}

// No plug-in is loaded yet, so every index lies outside the table.
void PluginImport(int32_t) {
    throw AppError(errSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
}
void PluginExport(int32_t) {
    throw AppError(errSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
}
void PluginUndo(int32_t) {
    throw AppError(errSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
}
void PluginRedo(int32_t) {
    throw AppError(errSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
}

void InformPluginsOfKeyPress(int16_t&, int16_t&) {}

void Plugin_Paint(int16_t) {}

void InformPluginsOfWorldChange() {}
void InformPluginsOfSelectedEntityChange() {}
void InformPluginsOfChangeInRootGrpHandle() {}

bool Plugin_MouseMove(int16_t&, int16_t&, int16_t&, float&, float&) {
    return false;
}
bool Plugin_MouseUp(int16_t&, int16_t&, int16_t&, float&, float&) {
    return false;
}
