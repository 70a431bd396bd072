// A plug-in that writes nothing but its name and kind: every other answer is the base class's.
#include "plgfrk/PlgFrkPlugin.h"

class Defaults final : public PlgFrkPlugin {
public:
    Defaults() : PlgFrkPlugin(QStringLiteral("Defaults"), DEFAULTS_KIND) {}
};

PLGFRK_EXPORT_PLUGIN(Defaults)
