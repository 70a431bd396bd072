// A plug-in that writes nothing but its name and kind: every other answer is the base class's.
#include "plgfrk/PlgFrkPlugin.h"

class Defaults final : public PlgFrkPlugin {
public:
    // A name of each kind's own: the name is a plug-in's identity.
    Defaults() : PlgFrkPlugin(QStringLiteral("Defaults %1").arg(DEFAULTS_KIND), DEFAULTS_KIND) {}
};

PLGFRK_EXPORT_PLUGIN(Defaults)
