#include "scene/EntityType.h"
#include "scene/SceneTreeNodes.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(TreeNodeKeyTest, KindPrefixAndSignedHandleBothWays) {
    const struct {
        int32_t kind;
        int32_t handle;
        const char* key;
    } cases[] = {
        {EntityGroup, 12, "Group12"},
        {EntityPolygon, 7, "Pol7"},
        {EntityCamera, 3, "Camera3"},
        {EntityTrack, 40, "Track40"},
        {EntityBackground, 41, "Background41"},
        {EntityLight, 42, "Light42"},
        {EntityGroup, std::numeric_limits<int32_t>::min(), "Group-2147483648"},
        {EntityLight, -1, "Light-1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.key, TreeNodeKey(c.kind, c.handle).toStdString());
        EXPECT_EQ(c.kind, TreeNodeKind(QLatin1String(c.key)));
        EXPECT_EQ(c.handle, TreeNodeHandle(QLatin1String(c.key)));
    }
    EXPECT_EQ("", TreeNodeKey(EntityMultiple, 1).toStdString());
    for (const char* key : {"CAMERA", "LIGHT", "Groupx", "Camera99999999999"})
        EXPECT_EQ(0, TreeNodeHandle(QLatin1String(key))) << key;
    EXPECT_EQ(0, TreeNodeKind(QStringLiteral("TRACK")));
}

} // namespace
