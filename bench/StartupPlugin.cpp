// A good plug-in for the start-up benchmark: a file-format plug-in with an export entry, named
// after its file, so that copies of it under other names are plug-ins of their own.
#include "plgfrk/PlgFrkPlugin.h"

#include <QFileInfo>
#include <dlfcn.h>

namespace {

QString OwnFileTitle() {
    Dl_info info{};
    static const int anchor = 0;
    if (::dladdr(&anchor, &info) == 0 || !info.dli_fname)
        return QStringLiteral("StartupPlugin");
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).completeBaseName();
}

class StartupPlugin final : public PlgFrkPlugin {
public:
    StartupPlugin() : PlgFrkPlugin(OwnFileTitle(), PluginKindFileFormat) {}
    PlgFrkStatus SupportsExport(bool* supports) override {
        *supports = true;
        return Ok();
    }
};

} // namespace

PLGFRK_EXPORT_PLUGIN(StartupPlugin)
