// A file-format plug-in that needs a library beside it (fakes/NeededLibrary.cpp, in the folder
// "needs" of its own folder): without that library the system cannot load it.
#include "plgfrk/PlgFrkPlugin.h"

extern "C" int OrvaneTestNeededAnswer();

class NeedsALibrary final : public PlgFrkPlugin {
public:
    NeedsALibrary() : PlgFrkPlugin(QStringLiteral("NeedsALibrary"), PluginKindFileFormat) {}

    PlgFrkStatus PluginVersion(int32_t* version) override {
        *version = OrvaneTestNeededAnswer() == 42 ? 12 : 2;
        return Ok();
    }
};

PLGFRK_EXPORT_PLUGIN(NeedsALibrary)
