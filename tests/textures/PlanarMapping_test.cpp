#include "modelling/PlanarMapping.h"
#include "scene/RootGroup.h"
#include "tests/textures/TexturesFixture.h"

#include <QFrame>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

namespace {

// One quad at z = 5 spanning 2 on x and 1 on y, its front towards +z, selected in its group.
class PlanarMapTest : public TexturesTest {
protected:
    void SetUp() override {
        TexturesTest::SetUp();
        group = QOR_group_create("quad");
        QOR_group_set_father_group(group, RootGroup);
        quad = QOR_polygon_create();
        QOR_polygon_set_group(quad, group);
        for (const auto& c : {std::array<double, 2>{0, 0}, {0, 1}, {2, 1}, {2, 0}}) {
            const double rec[6] = {c[0], c[1], 5, 0.25, 0.75, 0};
            QOR_polygon_add_point(quad, rec);
        }
        SelectGroup(group, {quad});
        // The edit tab's frames are enabled while a group is selected.
        form->findChild<QFrame*>(QStringLiteral("frmEditTexture"))->setEnabled(true);
    }

    // Each point's position (x, y) with its (u, v).
    struct Mapped {
        double x, y, u, v;
    };
    std::vector<Mapped> Coords() const {
        std::vector<Mapped> out;
        for (int32_t p = QOR_polygon_get_first_point(quad); p != 0; p = QOR_point_get_next_point(p)) {
            double xyz[3] = {}, uv[2] = {};
            QOR_point_get_xyz(p, xyz);
            QOR_point_get_bitmap_xy(p, uv);
            out.push_back({xyz[0], xyz[1], uv[0], uv[1]});
        }
        return out;
    }

    int32_t group = 0;
    int32_t quad = 0;
};

TEST_F(PlanarMapTest, EachNormalMapsTheQuadIntoTheUnitSquareKeepingItsAspect) {
    struct Case {
        int32_t option;
        // (u, v) from the point's x and y.
        double (*u)(double x, double y);
        double (*v)(double x, double y);
    };
    const Case cases[] = {
        // Z: u = y, v = x, S = 2.
        {PlanarMapZ, [](double, double y) { return y / 2; }, [](double x, double) { return x / 2; }},
        // X: u = y, v = -5 throughout, S = 1.
        {PlanarMapX, [](double, double y) { return y; }, [](double, double) { return 0.0; }},
        // Averaged normal (0, 0, 1): u = -y, v = x, the mirror image of Z in u.
        {PlanarMapAveraged, [](double, double y) { return (1 - y) / 2; },
         [](double x, double) { return x / 2; }},
    };
    for (const Case& c : cases) {
        for (int press = 0; press < 2; ++press) {
            const ActionUndoRedo* before = Newest();
            ASSERT_EQ(PlanarMapResult::Mapped, PlanarMapSelPols(c.option));
            ASSERT_NE(before, Newest());
            EXPECT_EQ(ActionCode::ChngTextureCoords, Newest()->ActionType);
            for (const Mapped& m : Coords()) {
                EXPECT_NEAR(c.u(m.x, m.y), m.u, 1e-12) << c.option << " at " << m.x << ", " << m.y;
                EXPECT_NEAR(c.v(m.x, m.y), m.v, 1e-12) << c.option << " at " << m.x << ", " << m.y;
            }
        }
    }
}

TEST_F(PlanarMapTest, UndoAndRedoSwitchBetweenTheCoordinatesBeforeAndAfter) {
    PlanarMapSelPols(PlanarMapZ);
    const std::vector<Mapped> after = Coords();
    form->mnuUndo_Click();
    for (const Mapped& m : Coords()) {
        EXPECT_DOUBLE_EQ(0.25, m.u);
        EXPECT_DOUBLE_EQ(0.75, m.v);
    }
    form->mnuRedo_Click();
    const std::vector<Mapped> again = Coords();
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_DOUBLE_EQ(after[i].u, again[i].u);
        EXPECT_DOUBLE_EQ(after[i].v, again[i].v);
    }
}

TEST_F(PlanarMapTest, TheButtonReadsTheChosenNormal) {
    auto* button = form->findChild<QPushButton*>(QStringLiteral("cmdPlanarMap"));
    auto* z = form->findChild<QRadioButton*>(QStringLiteral("opnNormal_2"));
    ASSERT_TRUE(button && z);
    EXPECT_TRUE(form->findChild<QRadioButton*>(QStringLiteral("opnNormal_0"))->isChecked());
    z->setChecked(true);
    button->click();
    for (const Mapped& m : Coords())
        EXPECT_NEAR(m.y / 2, m.u, 1e-12);
    EXPECT_TRUE(messages.empty());
}

TEST_F(PlanarMapTest, AllPointsOnOneSpotWriteNothingPushNothingAndSaySo) {
    // Seen along X the quad's points are two spots; a sliver seen along its own line is one.
    const int32_t sliver = QOR_polygon_create();
    QOR_polygon_set_group(sliver, group);
    for (double x : {0.0, 1.0, 3.0}) {
        const double rec[6] = {x, 4, 4, 0.5, 0.5, 0};
        QOR_polygon_add_point(sliver, rec);
    }
    SelectGroup(group, {sliver});
    const ActionUndoRedo* before = Newest();
    EXPECT_EQ(PlanarMapResult::SingleSpot, PlanarMapSelPols(PlanarMapX));
    EXPECT_EQ(before, Newest());
    for (int32_t p = QOR_polygon_get_first_point(sliver); p != 0; p = QOR_point_get_next_point(p)) {
        double uv[2] = {};
        QOR_point_get_bitmap_xy(p, uv);
        EXPECT_EQ(0.5, uv[0]);
        EXPECT_EQ(0.5, uv[1]);
    }
    form->findChild<QPushButton*>(QStringLiteral("cmdPlanarMap"))->click();
    EXPECT_EQ(1u, messages.size());
    EXPECT_EQ(before, Newest());
}

TEST_F(PlanarMapTest, NoPolygonSelectedChangesNothingWhateverTheNormal) {
    SelectGroup(group, {});
    auto* button = form->findChild<QPushButton*>(QStringLiteral("cmdPlanarMap"));
    for (int option = PlanarMapX; option <= PlanarMapAveraged; ++option) {
        form->findChild<QRadioButton*>(QStringLiteral("opnNormal_%1").arg(option))->setChecked(true);
        button->click();
        for (const Mapped& m : Coords()) {
            EXPECT_EQ(0.25, m.u) << option;
            EXPECT_EQ(0.75, m.v) << option;
        }
    }
    EXPECT_TRUE(messages.empty()); // no error window, such as a division by zero
}

TEST(PlanarMappingPlanes, AveragedNormalsPickTheNearestAxisWithTiesToXAndFallBackWhenComponentsCancel) {
    const double r = std::sqrt(0.5);
    // Tie between X and Y: X wins; U plane normal Z x N, V plane normal Y x N.
    const PlanarMapPlanes tie = PlanarMappingPlanes(PlanarMapAveraged, {r, r, 0});
    const PlaneEquation zxn{-r, r, 0, 0};
    const PlaneEquation yxn{0, 0, -r, 0};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(zxn[k], tie.uPlane[k], 1e-12) << k;
        EXPECT_NEAR(yxn[k], tie.vPlane[k], 1e-12) << k;
    }
    // (1, -1, 0) normalised sums to 0: x becomes 1 and the planes of "X" are used.
    const PlanarMapPlanes cancel = PlanarMappingPlanes(PlanarMapAveraged, {r, -r, 0});
    EXPECT_EQ((PlaneEquation{1, -r, 0, 0}), cancel.projection);
    EXPECT_EQ((PlaneEquation{0, 1, 0, 0}), cancel.uPlane);
    EXPECT_EQ((PlaneEquation{0, 0, -1, 0}), cancel.vPlane);
}

} // namespace
