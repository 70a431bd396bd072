// Patches (decals): the model, drawing, following the father, and the world file.
#include "RenderScene.h"
#include "WorldFileCrc.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Packs a colour as 0xRRGGBB, the layout the expected values are compared in against Pixel():
// Rgb(0, 200, 200) gives 0x00C8C8. The arguments are not masked, so each must lie in 0..255 or it
// spills into its neighbour.
uint32_t Rgb(int r, int g, int b) {
    return static_cast<uint32_t>(r << 16 | g << 8 | b);
}
// Takes bits 16..23 back out of a packed pixel; the shift binds tighter than the mask, so anything
// above the red byte is dropped.
int Red(uint32_t c) {
    return static_cast<int>(c >> 16 & 0xFF);
}

// Writes a BMP of a single palette pixel. With one texel, a patch that shows this bitmap has the
// same colour wherever it is sampled, so the tests need not know how the bitmap is laid over the
// patch.
bool SaveOnePixel(const QString& path, QRgb colour) {
    QImage one(1, 1, QImage::Format_Indexed8);
    one.setColorTable({colour});
    // Sets the pixel to palette index 0, the only entry, and not to the colour black.
    one.fill(0);
    return one.save(path, "BMP");
}

// Copies the coordinates of a polygon's points in walking order, ending at handle 0. Being copies,
// they can be held against the same polygon after it was moved, edited or saved.
std::vector<std::array<double, 3>> PointsOf(int32_t polygon) {
    std::vector<std::array<double, 3>> out;
    for (int32_t q = QOR_polygon_get_first_point(polygon); q; q = QOR_point_get_next_point(q)) {
        std::array<double, 3> p{};
        QOR_point_get_xyz(q, p.data());
        out.push_back(p);
    }
    return out;
}

// Collects the handles of a father's patches in the order the walk gives them, which the tests
// expect to be the order of adding. An empty result stands for a father without patches.
std::vector<int32_t> PatchesOf(int32_t polygon) {
    std::vector<int32_t> out;
    for (int32_t p = QOR_polygon_get_first_patch(polygon); p; p = QOR_polygon_get_next_patch(p))
        out.push_back(p);
    return out;
}

// A square patch of half side `half` at (depth, y, z), its top edge up (+z), filled with a colour.
int32_t Easy(int32_t father, double depth, double y, double z, double half, int r, int g, int b) {
    const double centre[3] = {depth, y, z};
    const double up[3] = {0, 0, 1};
    const int32_t rgb[3] = {r, g, b};
    // The 0 is for no bitmap, so the colour is what shows. The result is the new patch's handle,
    // or 0 when the request was refused, which callers must check.
    return QOR_polygon_add_patch_easy(father, centre, half, up, 0, rgb);
}

} // namespace

// The offset in front of the father belongs to the engine and outlives the closing of a world, so
// it is set to 0.01 both before and after each test. Otherwise a test that changes it would alter
// the depths seen by whatever runs next.
class Patches : public RenderScene {
protected:
    void SetUp() override {
        RenderScene::SetUp();
        QOR_engine_set_patches_offset(0.01);
    }
    void TearDown() override {
        QOR_engine_set_patches_offset(0.01);
        RenderScene::TearDown();
    }
};

// Adds one patch of each kind, an existing polygon (type 1) and an easy one (type 2), to a single
// father, then checks the links both ways: from father to patches by walking, and from patch to
// father by look-up.
TEST_F(Patches, AddedPatchesAreFoundByWalkingWithTheirFatherAndType) {
    const int32_t g = QOR_group_create("g");
    const int32_t father = Square(g, 4, 0, 0, 0.5, 0, 200, 0); // a unit square
    // Covers 0.1 to 0.3 in y and z, well inside the father's -0.5 to 0.5. It starts as an ordinary
    // member of the group and leaves it when it is added as a patch.
    const int32_t own = Square(g, 4, 0.2, 0.2, 0.1, 200, 0, 0);
    ASSERT_EQ(1, QOR_polygon_add_patch(father, own));
    const int32_t easy = Easy(father, 4, -0.2, -0.2, 0.1, 0, 0, 255);
    ASSERT_NE(0, easy);

    EXPECT_EQ((std::vector<int32_t>{own, easy}), PatchesOf(father));
    EXPECT_EQ(father, QOR_polygon_get_patch_father(own));
    EXPECT_EQ(father, QOR_polygon_get_patch_father(easy));
    EXPECT_EQ(1, QOR_polygon_get_patch_type(own));
    EXPECT_EQ(2, QOR_polygon_get_patch_type(easy));
    // Type 0 is a live polygon that is no patch; a deleted handle gives -1 instead, which the
    // later tests use to tell that a patch is gone.
    EXPECT_EQ(0, QOR_polygon_get_patch_type(father));

    // A patch is in no group: the group's walk and count give only the father.
    EXPECT_EQ(0, QOR_polygon_get_group(own));
    EXPECT_EQ(father, QOR_group_get_first_polygon(g));
    EXPECT_EQ(0, QOR_group_get_next_polygon(g, father));
    EXPECT_EQ(1, QOR_group_get_number_of_polygons(g));

    // The easy square: on the plane, top left first (left is +y, up +z as the camera sees it).
    const auto corners = PointsOf(easy);
    ASSERT_EQ(4u, corners.size());
    // Centre -0.2 with half side 0.1 gives edges at -0.1 and -0.3. Since +y is to the left, the
    // top left corner has the greater y, and the points run clockwise as the camera sees them.
    const std::array<double, 3> expected[4] = {
        {4, -0.1, -0.1}, {4, -0.3, -0.1}, {4, -0.3, -0.3}, {4, -0.1, -0.3}};
    for (size_t i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(expected[i][k], corners[i][static_cast<size_t>(k)], 1e-12) << i;
    double uv[2] = {};
    // The first point also carries the bitmap's origin, so the point order above fixes which way
    // up a bitmap lies.
    QOR_point_get_bitmap_xy(QOR_polygon_get_first_point(easy), uv);
    EXPECT_EQ(0, uv[0]);
    EXPECT_EQ(0, uv[1]);
}

// Each refused call must leave no trace: the would-be patch keeps its group and points, and the
// father keeps its list. The valid patch added first is there so that damage to an existing list
// would show.
TEST_F(Patches, BadRequestsFailWithoutChangingAnything) {
    const int32_t g = QOR_group_create("g");
    const int32_t father = Square(g, 4, 0, 0, 0.5, 0, 200, 0);
    const int32_t other = Square(g, 4, 3, 0, 0.5, 0, 200, 0);
    const int32_t patch = Square(g, 4, 0, 0, 0.1, 200, 0, 0);
    ASSERT_EQ(1, QOR_polygon_add_patch(father, patch));
    const int32_t gone = Square(g, 4, 0, 0, 0.1, 1, 1, 1);
    QOR_polygon_delete(gone);
    // Two points span no plane, so this polygon can serve neither as a patch nor as a father.
    const int32_t twoPoints = QOR_polygon_create();
    QOR_polygon_set_group(twoPoints, g);
    for (double y : {0.0, 0.1}) {
        const double rec[6] = {4, y, 0, 0, 0, 0};
        QOR_polygon_add_point(twoPoints, rec);
    }

    struct Case {
        const char* what;
        int32_t father;
        int32_t patch; // made by the case, 0 for a handle given below
    };
    // The squares are all made when this table is built, before the first case runs. The sizes are
    // measured against a father reaching 0.5 from its centre: the one at 0.7 with half side 0.1
    // starts at 0.6, fully outside, while half side 0.6 sticks out on every side. Patches do not
    // nest, so a patch cannot be a father, nor a father a patch.
    const Case cases[] = {
        {"unknown father", 99999999, Square(g, 4, 0, 0.3, 0.1, 1, 1, 1)},
        {"deleted father", gone, Square(g, 4, 0, 0.3, 0.1, 1, 1, 1)},
        {"off the plane", father, Square(g, 4.01, 0, 0, 0.1, 1, 1, 1)},
        {"outside the father", father, Square(g, 4, 0, 0.7, 0.1, 1, 1, 1)},
        {"partly outside", father, Square(g, 4, 0, 0, 0.6, 1, 1, 1)},
        {"its own father", father, father},
        {"onto a patch", patch, Square(g, 4, 0, 0, 0.05, 1, 1, 1)},
        {"a patch again", other, patch},
        {"a father of patches", other, father},
        {"two points", father, twoPoints},
        {"father of two points", twoPoints, Square(g, 4, 0, 0, 0.05, 1, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read before the call because the expected group differs by case: most candidates are in
        // the group, but the one that is already a patch has group 0 and must keep it.
        const int32_t groupBefore = QOR_polygon_get_group(c.patch);
        const auto pointsBefore = PointsOf(c.patch);
        EXPECT_EQ(0, QOR_polygon_add_patch(c.father, c.patch));
        EXPECT_EQ(groupBefore, QOR_polygon_get_group(c.patch));
        EXPECT_EQ(pointsBefore, PointsOf(c.patch));
    }
    EXPECT_EQ(0, QOR_polygon_add_patch(father, 99999999));
    EXPECT_EQ((std::vector<int32_t>{patch}), PatchesOf(father));

    // The easy form.
    const double centre[3] = {4, 0, 0}, up[3] = {0, 0, 1}, along[3] = {-1, 0, 0};
    const double nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    const int32_t rgb[3] = {1, 2, 3};
    EXPECT_EQ(0, QOR_polygon_add_patch_easy(father, nullptr, 0.1, up, 0, rgb));
    for (const double radius : {0.0, -0.1, nan, inf, 0.6}) // 0.6 leaves the father
        EXPECT_EQ(0, QOR_polygon_add_patch_easy(father, centre, radius, up, 0, rgb)) << radius;
    EXPECT_EQ(0, QOR_polygon_add_patch_easy(father, centre, 0.1, up, 99999999, rgb)); // no such bitmap
    EXPECT_EQ(0, QOR_polygon_add_patch_easy(99999999, centre, 0.1, up, 0, rgb));
    EXPECT_EQ(0, QOR_polygon_add_patch_easy(patch, centre, 0.05, up, 0, rgb));
    EXPECT_EQ(0, QOR_polygon_add_patch_easy(twoPoints, centre, 0.05, up, 0, rgb));
    EXPECT_EQ((std::vector<int32_t>{patch}), PatchesOf(father));
    // No direction, or one across the plane, takes the father's first edge; no colour is white.
    const int32_t plain = QOR_polygon_add_patch_easy(father, centre, 0.1, nullptr, 0, nullptr);
    ASSERT_NE(0, plain);
    // Starting from black makes sure that the white below was really reported by the call.
    int32_t r = 0, gr = 0, b = 0;
    QOR_polygon_get_color(plain, &r, &gr, &b);
    EXPECT_EQ(Rgb(255, 255, 255), Rgb(r, gr, b));
    // The direction runs along x, straight across the father's plane, so nothing of it is left
    // within the plane to point the top edge; the request still succeeds.
    EXPECT_NE(0, QOR_polygon_add_patch_easy(father, centre, 0.1, along, 0, rgb));

    // Walks and look-ups of polygons that have no patches or are no patches.
    EXPECT_EQ(0, QOR_polygon_get_first_patch(other));
    EXPECT_EQ(0, QOR_polygon_get_first_patch(99999999));
    EXPECT_EQ(0, QOR_polygon_get_next_patch(other));
    EXPECT_EQ(0, QOR_polygon_get_next_patch(gone));
    EXPECT_EQ(0, QOR_polygon_get_patch_father(other));
    EXPECT_EQ(0, QOR_polygon_get_patch_father(99999999));
    EXPECT_EQ(-1, QOR_polygon_get_patch_type(gone));
    EXPECT_EQ(0, QOR_polygon_delete_patches(99999999, 0));
    // The second argument selects what to delete: 0 for all patches, 1 or 2 for one type, and -n
    // for the n-th in the walk. Type 3 does not exist, and -4 asks for a fourth patch.
    EXPECT_EQ(0, QOR_polygon_delete_patches(father, 3));
    EXPECT_EQ(0, QOR_polygon_delete_patches(father, -4)); // three patches
    EXPECT_EQ(1, QOR_polygon_delete_patches(other, 0));   // none to delete
    EXPECT_EQ(0, QOR_group_delete_patches(99999999, 0));
    EXPECT_EQ(0, QOR_group_set_patches_color(g, 1, 2, 3, 7));
    EXPECT_EQ(0, QOR_group_set_patches_bitmap(g, 99999999, 0));
    EXPECT_EQ(0, QOR_group_set_patches_translucent(99999999, 50, 0));
    // The three are the first patch, the white one and the one with the direction across the
    // plane; the refused deletions removed none of them.
    EXPECT_EQ(3u, PatchesOf(father).size());

    // A refused offset must leave the old one in force, hence the exact comparison with 0.01
    // afterwards.
    for (const double offset : {-0.5, nan, inf})
        EXPECT_EQ(0, QOR_engine_set_patches_offset(offset));
    EXPECT_EQ(0.01, QOR_engine_get_patches_offset());
    EXPECT_EQ(1, QOR_engine_set_patches_offset(0.02));
    EXPECT_EQ(0.02, QOR_engine_get_patches_offset());
    QOR_engine_close(); // engine-wide: it outlives the world
    EXPECT_EQ(0.02, QOR_engine_get_patches_offset());
}

// Goes from the narrowest deletion to the widest: one patch by position, one type, all of a
// polygon's, all of a group's, and lastly those that go because their father does.
TEST_F(Patches, DeletedOnePolygonsPatchesThenAGroupsAndWithTheirFathers) {
    const int32_t g = QOR_group_create("g");
    const int32_t sub = QOR_group_create("sub");
    QOR_group_set_father_group(sub, g);
    const int32_t h = QOR_group_create("h");
    const int32_t a = Square(g, 4, 0, 0, 0.5, 0, 200, 0);
    const int32_t b = Square(sub, 4, 2, 0, 0.5, 0, 200, 0);
    const int32_t c = Square(h, 4, -2, 0, 0.5, 0, 200, 0);
    const int32_t own = Square(g, 4, 0, 0.3, 0.1, 1, 1, 1);
    ASSERT_EQ(1, QOR_polygon_add_patch(a, own));
    const int32_t e1 = Easy(a, 4, 0, 0, 0.1, 1, 1, 1);
    const int32_t e2 = Easy(a, 4, 0, -0.3, 0.1, 1, 1, 1);
    const int32_t eb = Easy(b, 4, 2, 0, 0.1, 1, 1, 1);
    const int32_t ec = Easy(c, 4, -2, 0, 0.1, 1, 1, 1);
    ASSERT_TRUE(e1 && e2 && eb && ec);

    // The list is own, e1, e2 at this point and positions count from 1, so -2 takes e1.
    EXPECT_EQ(1, QOR_polygon_delete_patches(a, -2)); // the second
    EXPECT_EQ((std::vector<int32_t>{own, e2}), PatchesOf(a));
    EXPECT_EQ(-1, QOR_polygon_get_patch_type(e1));  // gone for good
    EXPECT_EQ(1, QOR_polygon_delete_patches(a, 2)); // the easy ones
    EXPECT_EQ((std::vector<int32_t>{own}), PatchesOf(a));
    EXPECT_EQ(1, QOR_polygon_delete_patches(a, 0));
    EXPECT_TRUE(PatchesOf(a).empty());
    // A polygon that was added as a patch is deleted like an easy one; it does not return to the
    // group it came from.
    EXPECT_EQ(-1, QOR_polygon_get_patch_type(own));

    // A group's patches, its sub-groups' included; another group's stay.
    EXPECT_EQ(1, QOR_group_delete_patches(g, 0));
    EXPECT_TRUE(PatchesOf(b).empty());
    EXPECT_EQ((std::vector<int32_t>{ec}), PatchesOf(c));

    // A deleted father, or its deleted group, takes its patches.
    const int32_t ea = Easy(a, 4, 0, 0, 0.1, 1, 1, 1);
    QOR_polygon_delete(c);
    EXPECT_EQ(-1, QOR_polygon_get_patch_type(ec));
    QOR_group_delete_members(g);
    EXPECT_EQ(-1, QOR_polygon_get_patch_type(ea));
    EXPECT_LE(QOR_polygon_get_num_of_points(ea), 0);
}

// One scene is drawn again after each change of fill. At depth 4 a unit is 8 pixels, so the pixel
// 6 to the right lies at about y = -0.75, past the easy patch's edge at 0.5 but still on the
// father, and the one 12 to the right is past the father's edge.
TEST_F(Patches, ColourBitmapAndTranslucencyAreDrawnOverTheFather) {
    const int32_t g = QOR_group_create("g");
    const int32_t father = Square(g, 4, 0, 0, 1, 0, 200, 0);      // 8 pixels each way
    ASSERT_NE(0, Easy(father, 4, 0, 0, 0.5, 200, 0, 0));          // 4 pixels each way
    const int32_t own = Square(g, 4, 0.75, 0.75, 0.2, 0, 0, 100); // top left, its own kind
    ASSERT_EQ(1, QOR_polygon_add_patch(father, own));
    Render();
    EXPECT_EQ(Rgb(200, 0, 0), Pixel(32, 24));
    EXPECT_EQ(Rgb(0, 200, 0), Pixel(32 + 6, 24));
    // The patch covers 0.55 to 0.95 left and up, that is 4.4 to 7.6 pixels from the centre, so a
    // step of 6 each way lands inside it.
    EXPECT_EQ(Rgb(0, 0, 100), Pixel(32 - 6, 24 - 6));
    EXPECT_EQ(0u, Pixel(32 + 12, 24));

    // Per group and type: only the easy patch turns blue.
    EXPECT_EQ(1, QOR_group_set_patches_color(g, 0, 0, 200, 2));
    Render();
    EXPECT_EQ(Rgb(0, 0, 200), Pixel(32, 24));
    // The other patch is of type 1, so the change for type 2 must pass it by.
    EXPECT_EQ(Rgb(0, 0, 100), Pixel(32 - 6, 24 - 6));

    QTemporaryDir dir;
    ASSERT_TRUE(SaveOnePixel(dir.filePath("one.bmp"), qRgb(10, 20, 30)));
    // The name goes in without its ending, although the file on disk is one.bmp.
    const int32_t bitmap = QOR_bitmap_load(dir.filePath("one").toLocal8Bit().constData(), -1);
    ASSERT_NE(0, bitmap);
    EXPECT_EQ(1, QOR_group_set_patches_bitmap(g, bitmap, 0));
    Render();
    EXPECT_EQ(Rgb(10, 20, 30), Pixel(32, 24));
    EXPECT_EQ(Rgb(10, 20, 30), Pixel(32 - 6, 24 - 6));
    EXPECT_EQ(1, QOR_group_set_patches_bitmap(g, 0, 0)); // their colours again
    Render();
    // Blue and not the first red: a bitmap covers a patch's colour without replacing it, so the
    // last colour set comes back.
    EXPECT_EQ(Rgb(0, 0, 200), Pixel(32, 24));

    // Glass "add" over the father's green.
    EXPECT_EQ(1, QOR_group_set_patches_translucent(g, 50, 2));
    Render();
    // The sum of the patch's (0, 0, 200) and the father's (0, 200, 0) behind it.
    EXPECT_EQ(Rgb(0, 200, 200), Pixel(32, 24));
    EXPECT_EQ(Rgb(0, 0, 100), Pixel(32 - 6, 24 - 6));

    // Picking looks through patches to the father.
    double at[3] = {};
    int32_t entity = 0, polygon = 0;
    QOR_engine_2D_point_to_3D(32, 24, at, &entity, &polygon);
    EXPECT_EQ(father, polygon);
    QOR_engine_2D_point_to_3D(32 - 6, 24 - 6, at, &entity, &polygon);
    EXPECT_EQ(father, polygon);

    // Not drawn where the father is not: its back turned, or its group disabled.
    QOR_polygon_flip_visible_side(father);
    Render();
    EXPECT_EQ(0u, Pixel(32, 24));
    QOR_polygon_flip_visible_side(father);
    QOR_group_disable(g, 1);
    Render();
    EXPECT_EQ(0u, Pixel(32, 24));
    QOR_group_disable(g, 0);
    QOR_engine_set_group_to_render(QOR_group_create("elsewhere"));
    Render();
    EXPECT_EQ(0u, Pixel(32, 24));
    QOR_engine_set_group_to_render(g);
    Render();
    EXPECT_EQ(Rgb(0, 200, 200), Pixel(32, 24));
    QOR_engine_set_group_to_render(0);
}

// Uses walls at known depths to find where the patch counts as lying. The father at 4 stays hidden
// by the near wall in both of the first two checks, so the centre pixel tells only whether patch
// or wall is in front.
TEST_F(Patches, APatchSitsTheOffsetInFrontAndNeverShowsThroughANearerWall) {
    const int32_t g = QOR_group_create("g");
    const int32_t walls = QOR_group_create("walls");
    const int32_t father = Square(g, 4, 0, 0, 1, 0, 200, 0);
    ASSERT_NE(0, Easy(father, 4, 0, 0, 0.5, 200, 0, 0));
    // A wall half the offset in front of the father: the patch is in front of it.
    Square(walls, 4 - 0.005, 0, 0, 1, 90, 90, 90);
    // The patch counts as lying at 4 - 0.01 = 3.99, nearer than the wall at 3.995.
    EXPECT_EQ(Rgb(200, 0, 0), RenderedPixel(32, 24));
    // With a tenth of the offset the patch lies behind that wall.
    ASSERT_EQ(1, QOR_engine_set_patches_offset(0.001));
    // Now it counts as lying at 3.999, behind 3.995.
    EXPECT_EQ(Rgb(90, 90, 90), RenderedPixel(32, 24));
    ASSERT_EQ(1, QOR_engine_set_patches_offset(0.01));
    // A nearer wall hides it; queued on several threads with other views, it draws the same.
    Square(walls, 2, 0, 0, 0.1, 0, 0, 90);
    Render();
    EXPECT_EQ(Rgb(0, 0, 90), Pixel(32, 24));
    EXPECT_EQ(Rgb(200, 0, 0), Pixel(32 + 3, 24));
    const std::vector<uint32_t> expected = PictureWithThreads(1);
    // The picture drawn with one thread is the reference for those with 2 and 8.
    ExpectSameOnThreads(expected, {2, 8}, [&](int32_t threads) { return PictureWithThreads(threads); });
}

// The patch's grey of 100 is half the father's 200, so whenever both are lit and fogged alike the
// patch must come out at half the father's brightness, whatever that is. This avoids fixing the
// exact result of the light and fog sums.
TEST_F(Patches, LitAndFoggedLikeTheirFather) {
    const int32_t g = QOR_group_create("g");
    const int32_t father = Square(g, 4, 0, 0, 1, 200, 200, 200);
    ASSERT_NE(0, Easy(father, 4, 0, 0, 0.5, 100, 100, 100));
    const double at[3] = {0, 0, 0}, slanted[3] = {1, 0, -1};
    const int32_t light = QOR_light_create("sun", at);
    QOR_light_set_type_of_light(light, 1 | 16); // directional, diffuse
    QOR_light_set_direction(light, slanted);
    QOR_engine_set_atmospheric_effect(0, 0, 0);
    QOR_engine_set_atmospheric_effect_intensity(0.1);
    Render();
    const int fatherRed = Red(Pixel(32 + 6, 24)), patchRed = Red(Pixel(32, 24));
    // The light falls at 45 degrees, and by the usual cosine rule that alone turns 200 into about
    // 141, under the bound of 150.
    EXPECT_LT(fatherRed, 200 * 0.75); // the light's slant and the fog both darken
    // The slack of 1.5 leaves room for each of the two pixels being rounded to a whole number.
    EXPECT_NEAR(fatherRed / 2.0, patchRed, 1.5);
    // Set on the father alone, yet the patch must go black with it; it is put back to 0 before the
    // next check.
    QOR_polygon_set_light_diminution(father, 100);
    Render();
    EXPECT_EQ(0u, Pixel(32, 24));
    QOR_polygon_set_light_diminution(father, 0);
    const uint8_t own[3] = {255, 0, 0};
    QOR_polygon_set_light(father, own); // the father's own light, red only
    Render();
    // The mask keeps the green and blue bytes, which must be empty under a purely red light.
    EXPECT_EQ(0, Pixel(32, 24) & 0xFFFF);
    EXPECT_NEAR(Red(Pixel(32 + 6, 24)) / 2.0, Red(Pixel(32, 24)), 1.5);
}

// Changes only the group or the father and reads the patch's own points afterwards, so it checks
// the stored geometry as well as the picture.
TEST_F(Patches, PatchesMoveTurnAndScaleWithTheirGroup) {
    const int32_t g = QOR_group_create("g");
    const int32_t father = Square(g, 4, 0, 0, 1, 0, 200, 0);
    const int32_t patch = Easy(father, 4, 0.3, 0.2, 0.25, 200, 0, 0);
    ASSERT_NE(0, patch);
    const auto before = PointsOf(patch);

    const double step[3] = {0, -2, 0}; // 16 pixels to the right
    QOR_group_move(g, step, 0);
    const auto moved = PointsOf(patch);
    for (size_t i = 0; i < before.size(); ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(before[i][static_cast<size_t>(k)] + step[k], moved[i][static_cast<size_t>(k)], 1e-12);
    Render();
    // The moved centre is column 48. Two pixels left and up of it is inside the patch, which
    // covers 0.05 to 0.55 in y and -0.05 to 0.45 in z before the move; the pixel below, right and
    // down, meets only the father.
    EXPECT_EQ(Rgb(200, 0, 0), Pixel(32 + 16 - 2, 24 - 2));
    EXPECT_EQ(Rgb(0, 200, 0), Pixel(32 + 16 + 4, 24 + 4));
    const double back[3] = {0, 2, 0};
    // Moved back so that the points in `before` hold again as the reference for the steps below.
    QOR_group_move(g, back, 0);

    // Turned and scaled, it stays on its father's plane and inside it; undone, it comes back.
    QOR_group_rotate(g, 37, 0, 2);
    QOR_group_rotate(g, 21, 0, 0);
    QOR_group_scale(g, 0, 2, 0.5, 3);
    double plane[4] = {};
    ASSERT_EQ(1, QOR_polygon_get_plane(father, plane));
    // The left side is zero for a point on the father's plane, so this holds the patch to the
    // plane as it is after the turns and the uneven scale.
    for (const auto& p : PointsOf(patch))
        EXPECT_NEAR(0, plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] + plane[3], 1e-9);
    // Undone last step first, because turns and an uneven scale give another result in another
    // order. The factors 2, 0.5 and 3 are answered by 0.5, 2 and a third; rounding adds up over
    // six steps, hence the looser 1e-9.
    QOR_group_scale(g, 0, 0.5, 2, 1.0 / 3);
    QOR_group_rotate(g, -21, 0, 0);
    QOR_group_rotate(g, -37, 0, 2);
    const auto restored = PointsOf(patch);
    for (size_t i = 0; i < before.size(); ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(before[i][static_cast<size_t>(k)], restored[i][static_cast<size_t>(k)], 1e-9);

    // The father's own point edits carry it too: pulling the father's corners out by 2 doubles it.
    for (int32_t q = QOR_polygon_get_first_point(father); q; q = QOR_point_get_next_point(q)) {
        // The corners move one at a time, so the father is misshapen until the last is set and
        // only the end state is checked. The x stays at 4, which keeps the father flat, and its
        // centre at y = z = 0 makes doubling the corners double the patch's coordinates too: 0.55
        // becomes 1.1.
        double xyz[3];
        QOR_point_get_xyz(q, xyz);
        xyz[1] *= 2;
        xyz[2] *= 2;
        QOR_point_set_xyz(q, xyz);
    }
    const auto stretched = PointsOf(patch);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(before[i][1] * 2, stretched[i][1], 1e-9);
        EXPECT_NEAR(before[i][2] * 2, stretched[i][2], 1e-9);
    }
}

// Several polygons with patches of every kind, saved, loaded and drawn the same; the world is left
// in the fixtures folder for opening in the editor.
TEST_F(Patches, ASaveAndLoadKeepsEveryPatch) {
    const QString folder = QStringLiteral(ORVANE_FIXTURE_DIR "/Patches");
    // Clears what an earlier run left, so that the bitmap and the world read back below come from
    // this run.
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder + "/art"));
    ASSERT_TRUE(SaveOnePixel(folder + "/art/rust.bmp", qRgb(150, 80, 20)));
    const int32_t rust = QOR_bitmap_load((folder + "/art/rust").toLocal8Bit().constData(), -1);
    ASSERT_NE(0, rust);

    const int32_t walls = QOR_group_create("walls");
    const int32_t left = Square(walls, 6, 2.5, 0, 1, 0, 160, 0);
    const int32_t middle = Square(walls, 6, 0, 0, 1, 0, 0, 160);
    const int32_t right = Square(walls, 6, -2.5, 0, 1, 160, 160, 160);
    // Made in the walls group but leaves it on the next line, so the group holds just the three
    // walls when it is walked after the load.
    const int32_t own = Square(walls, 6, 2.5, 0.4, 0.3, 250, 250, 0);
    ASSERT_EQ(1, QOR_polygon_add_patch(left, own));
    ASSERT_NE(0, Easy(left, 6, 2.5, -0.4, 0.3, 250, 0, 0));
    // The tilt turns the square by 45 degrees within the plane. Its corners then reach 0.5 times
    // the root of 2, about 0.71, still inside the wall's half side of 1.
    const double centre[3] = {6, 0, 0}, tilted[3] = {0, 1, 1};
    ASSERT_NE(0, QOR_polygon_add_patch_easy(middle, centre, 0.5, tilted, rust, nullptr));
    const int32_t glass = Easy(right, 6, -2.5, 0, 0.6, 0, 0, 200);
    ASSERT_NE(0, glass);
    QOR_polygon_set_translucent(glass, 50);
    QOR_camera_set_name(camera, "patches view");

    // What to compare after the load: per wall its patches' types, fills and points.
    struct Seen {
        // Holds just 0 or 1, whether there is a bitmap; the handle itself is not compared across
        // the load. That the right bitmap came back is left to the picture.
        int32_t type, bitmap;
        uint8_t glass;
        uint32_t colour;
        std::vector<std::array<double, 3>> points;
    };
    auto look = [](int32_t wall) {
        std::vector<Seen> out;
        for (const int32_t p : PatchesOf(wall)) {
            int32_t r = 0, g = 0, b = 0;
            QOR_polygon_get_color(p, &r, &g, &b);
            out.push_back({QOR_polygon_get_patch_type(p), QOR_polygon_get_bitmap_handle(p) != 0,
                           QOR_polygon_get_translucent(p), Rgb(r, g, b), PointsOf(p)});
        }
        return out;
    };
    const std::vector<Seen> saved[3] = {look(left), look(middle), look(right)};
    // Taken before the load, which replaces the world this picture is drawn from.
    const std::vector<uint32_t> picture = PictureWithThreads(1);

    const QByteArray file = (folder + QStringLiteral("/patches.wld")).toLocal8Bit();
    ASSERT_EQ(1, QOR_engine_save(file.constData(), 0, 4611));
    ASSERT_EQ(1, QOR_engine_load_world(file.constData(), "", "", 4));
    // The camera is looked up afresh in the loaded world and made current for the window before
    // anything is drawn.
    camera = QOR_camera_get_first_camera();
    ASSERT_EQ(1, QOR_camera_set_current(camera, kWindow));
    std::vector<int32_t> loadedWalls;
    for (int32_t p = QOR_group_get_first_polygon(QOR_group_get_using_name("walls")); p;
         p = QOR_group_get_next_polygon(QOR_group_get_using_name("walls"), p))
        loadedWalls.push_back(p);
    // Three means that the patches did not come back as ordinary members of the group. The walls
    // are matched with the saved ones by their order in the walk.
    ASSERT_EQ(3u, loadedWalls.size());
    for (size_t w = 0; w < 3; ++w) {
        SCOPED_TRACE(w);
        const std::vector<Seen> now = look(loadedWalls[w]);
        ASSERT_EQ(saved[w].size(), now.size());
        for (size_t i = 0; i < now.size(); ++i) {
            EXPECT_EQ(saved[w][i].type, now[i].type);
            EXPECT_EQ(saved[w][i].bitmap, now[i].bitmap);
            EXPECT_EQ(saved[w][i].glass, now[i].glass);
            EXPECT_EQ(saved[w][i].colour, now[i].colour);
            ASSERT_EQ(saved[w][i].points.size(), now[i].points.size());
            for (size_t k = 0; k < now[i].points.size(); ++k)
                for (size_t c = 0; c < 3; ++c)
                    EXPECT_NEAR(saved[w][i].points[k][c], now[i].points[k][c], 1e-12);
            // The link back must lead to the wall of the loaded world that the patch was found on.
            EXPECT_EQ(loadedWalls[w], QOR_polygon_get_patch_father(PatchesOf(loadedWalls[w])[i]));
        }
    }
    EXPECT_EQ(picture, PictureWithThreads(1));
    EXPECT_EQ(Rgb(150, 80, 20), Pixel(32, 24)); // the bitmap patch in the middle
}

// A reader that does not know the chunk skips it: the world loads without its patches. A broken
// chunk is refused like any other.
TEST_F(Patches, AFileWithoutTheChunkLoadsAndABrokenChunkIsRefused) {
    const int32_t walls = QOR_group_create("walls");
    const int32_t wall = Square(walls, 6, 0, 0, 1, 0, 160, 0);
    ASSERT_NE(0, Easy(wall, 6, 0, 0, 0.5, 200, 0, 0));
    QTemporaryDir dir;
    const QString path = dir.filePath("w.wld");
    ASSERT_EQ(1, QOR_engine_save(path.toLocal8Bit().constData(), 0, 4611));
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    in.close();
    const int at = bytes.indexOf("PTCH");
    // A missing tag would give -1, and every offset below would then be wrong.
    ASSERT_GT(at, 0);
    uint64_t length = 0;
    std::memcpy(&length, bytes.constData() + at + 8, 8);
    // The chunk as used here is a 16-byte head with the 8-byte length at offset 8, then the
    // content, then a 4-byte checksum. The length counts the content alone, so 16 and 4 are added
    // to cut out the whole chunk.
    const int chunk = 16 + static_cast<int>(length) + 4;

    auto load = [&](const QByteArray& content) {
        const QString other = dir.filePath("other.wld");
        QFile out(other);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(content);
        // Closed before the load so that all the bytes have reached the file.
        out.close();
        return QOR_engine_load_world(other.toLocal8Bit().constData(), "", "", 4);
    };
    QByteArray without = bytes;
    without.remove(at, chunk);
    ASSERT_EQ(1, load(without));
    const int32_t loaded = QOR_group_get_first_polygon(QOR_group_get_using_name("walls"));
    // The wall itself is complete with its four corners; only its patch is missing.
    EXPECT_EQ(4, QOR_polygon_get_num_of_points(loaded));
    EXPECT_EQ(0, QOR_polygon_get_first_patch(loaded));

    // The father's file index made out of range, with a good checksum: refused, world untouched.
    QByteArray broken = bytes;
    // The world holds a single wall, so an index of 7 points at no father.
    const uint32_t bad = 7;
    std::memcpy(broken.data() + at + 16 + 4, &bad, 4);
    // The checksum covers the content only, without the head. It is worked out again after the
    // change so that the load cannot fail on the checksum and has to notice the index itself.
    const uint32_t crc = WorldFileCrc(std::string(broken.constData() + at + 16, static_cast<size_t>(length)));
    std::memcpy(broken.data() + at + 16 + static_cast<int>(length), &crc, 4);
    EXPECT_EQ(-1, load(broken));
    // The handle is from the load before, so finding it again shows that the refused file did not
    // replace the world.
    EXPECT_EQ(loaded, QOR_group_get_first_polygon(QOR_group_get_using_name("walls")));
}
