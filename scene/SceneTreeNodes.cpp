#include "scene/SceneTreeNodes.h"

#include "math/AppError.h"
#include "scene/EntityType.h"

#include <array>

namespace {

SceneTreeNodes* gNodes = nullptr;

struct KeyPrefix {
    int32_t kind;
    const char* prefix;
};
// No prefix is the start of another, so a key matches one at most.
constexpr std::array<KeyPrefix, 6> kPrefixes = {{{EntityGroup, "Group"},
                                                 {EntityPolygon, "Pol"},
                                                 {EntityCamera, "Camera"},
                                                 {EntityTrack, "Track"},
                                                 {EntityBackground, "Background"},
                                                 {EntityLight, "Light"}}};

const KeyPrefix* PrefixOf(const QString& key) {
    for (const KeyPrefix& p : kPrefixes)
        if (key.startsWith(QLatin1String(p.prefix)))
            return &p;
    return nullptr;
}

} // namespace

QString TreeNodeKey(int32_t kind, int32_t handle) {
    for (const KeyPrefix& p : kPrefixes)
        if (p.kind == kind)
            return QLatin1String(p.prefix) + QString::number(handle);
    return QString();
}

int32_t TreeNodeKind(const QString& key) {
    const KeyPrefix* p = PrefixOf(key);
    return p ? p->kind : 0;
}

int32_t TreeNodeHandle(const QString& key) {
    const KeyPrefix* p = PrefixOf(key);
    if (!p)
        return 0;
    bool ok = false;
    const int32_t handle = key.mid(static_cast<qsizetype>(qstrlen(p->prefix))).toInt(&ok);
    return ok ? handle : 0;
}

void SetSceneTreeNodes(SceneTreeNodes* nodes) {
    gNodes = nodes;
}

SceneTreeNodes* GetSceneTreeNodes() {
    return gNodes;
}

SceneTreeNodes& RequireSceneTreeNodes() {
    if (!gNodes)
        throw AppError(errInternal, QStringLiteral("There are no scene trees to find a node in."));
    return *gNodes;
}
