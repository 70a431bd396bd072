// The smallest useful plug-in: File > Export > "Hello" shows the number of the world's polygons in
// the status bar. The base class answers every operation it does not write.
#include "plgfrk/PlgFrkPlugin.h"

class Hello final : public PlgFrkPlugin {
public:
    Hello() : PlgFrkPlugin(QStringLiteral("Hello"), PluginKindFileFormat) {}

    PlgFrkStatus SupportsExport(bool* supports) override {
        *supports = true;
        return Ok();
    }

    PlgFrkStatus Export(int32_t* result) override {
        *result = 0;
        int32_t count = 0;
        const PlgFrkStatus status = Host()->IZULtoPlgFrk_QorGroupGetNumberOfPolygons(RootGroup(), &count);
        if (status.Failed())
            return status;
        return Host()->IZULtoPlgFrk_SetStatusString(
            QStringLiteral("Hello: the world has %1 polygons.").arg(count));
    }
};

PLGFRK_EXPORT_PLUGIN(Hello)
