// The camera, entity, utilities and math pass-throughs and the appended run as a plug-in calls
// them: values that the engine keeps come back through the host, arrays that the engine reads or
// writes several values of are refused when they hold fewer, texts come back in the engine's
// text-result form, and handles that the engine does not know give its failure result.
#include "ExpectRefused.h"
#include "engine/Qor.h"
#include "plgfrk/PlgFrk.h"
#include "plugins/PassThroughHost.h"
#include "support/CubeWorld.h"

#include <QTemporaryDir>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <type_traits>
#include <vector>

namespace {

class Host final : public PassThroughHost {};

class CameraPassThroughs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.IZULtoPlgFrk_QorCameraCreate(QStringLiteral("Probe"), &camera).Succeeded());
        ASSERT_NE(camera, 0);
    }

    std::array<double, 3> Location() const {
        std::array<double, 3> p{};
        QOR_camera_get_location1(camera, p.data());
        return p;
    }

    CubeWorld world;
    Host host_;
    IZULtoPlgFrk& host = host_;
    int32_t camera = 0;
};

} // namespace

TEST_F(CameraPassThroughs, ACameraMovedThroughTheHostReadsBackEveryWay) {
    // Three doubles by value, read back through three references and through an array of three.
    ASSERT_TRUE(host.IZULtoPlgFrk_QorCameraSetLocation(camera, 1.5, -2, 40).Succeeded());
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(host.IZULtoPlgFrk_QorCameraGetLocation(camera, x, y, z).Succeeded());
    EXPECT_EQ((std::array<double, 3>{x, y, z}), (std::array<double, 3>{1.5, -2, 40}));

    std::array<double, 3> to{-3, 7, 0.25};
    ASSERT_TRUE(host.IZULtoPlgFrk_QorCameraSetLocation1(camera, PlgFrkDoubleArray::Of(to)).Succeeded());
    std::array<double, 3> back{};
    ASSERT_TRUE(host.IZULtoPlgFrk_QorCameraGetLocation1(camera, PlgFrkDoubleArray::Of(back)).Succeeded());
    EXPECT_EQ(back, to);
    EXPECT_EQ(Location(), to);

    // A double's two words are one double: the distance from the eye comes back as given.
    ASSERT_TRUE(host.IZULtoPlgFrk_QorCameraSetDistanceFromEye(camera, 12.75).Succeeded());
    double distance = 0;
    ASSERT_TRUE(host.IZULtoPlgFrk_QorCameraGetDistanceFromEye(camera, &distance).Succeeded());
    EXPECT_EQ(distance, 12.75);

    // Found by its name, renamed with the plug-in's text unchanged, its name read back as text.
    int32_t found = 0;
    ASSERT_TRUE(host.IZULtoPlgFrk_QorCameraGetUsingName(QStringLiteral("Probe"), &found).Succeeded());
    EXPECT_EQ(found, camera);
    QString name = QStringLiteral("Lookout");
    ASSERT_TRUE(host.IZULtoPlgFrk_QorCameraSetName(camera, name).Succeeded());
    EXPECT_EQ(name, QStringLiteral("Lookout"));
    QString read;
    ASSERT_TRUE(host.IZULtoPlgFrk_QorCameraGetName(camera, &read).Succeeded());
    EXPECT_EQ(read, QStringLiteral("Lookout"));
}

TEST_F(CameraPassThroughs, TextResultsComeWholeAndEmptyForAnUnknownCamera) {
    const QString longName(300, QLatin1Char('n')); // longer than the host's first buffer
    ASSERT_TRUE(host.IZULtoPlgFrk_QorCameraSetNameToChase(camera, longName).Succeeded());
    QString chased = QStringLiteral("stale");
    ASSERT_TRUE(host.IZULtoPlgFrk_QorCameraGetNameToChase(camera, &chased).Succeeded());
    EXPECT_EQ(chased, longName);

    using TextResult = PlgFrkStatus (IZULtoPlgFrk::*)(int32_t, QString*);
    const std::pair<const char*, TextResult> results[] = {
        {"name", &IZULtoPlgFrk::IZULtoPlgFrk_QorCameraGetName},
        {"track name", &IZULtoPlgFrk::IZULtoPlgFrk_QorCameraGetTrackName},
        {"name to chase", &IZULtoPlgFrk::IZULtoPlgFrk_QorCameraGetNameToChase},
    };
    for (const auto& [what, method] : results) {
        SCOPED_TRACE(what);
        QString text = QStringLiteral("stale");
        ASSERT_TRUE((host.*method)(987654, &text).Succeeded());
        EXPECT_TRUE(text.isEmpty());
    }
}

// The engine writes the chased name into the plug-in's text and the whole text comes back, its
// length kept; the plug-in cuts at the first zero character.
TEST_F(CameraPassThroughs, TheChasedNameComesBackInThePluginsTextOf255Characters) {
    QOR_camera_set_name_to_chase(camera, "cube");
    QString buffer(255, QLatin1Char(' '));
    int32_t result = -1;
    ASSERT_TRUE(host.IZULtoPlgFrk_QorEntityGetNameToChase(camera, buffer, 255, &result).Succeeded());
    EXPECT_EQ(result, 1);
    ASSERT_EQ(buffer.size(), 255);
    EXPECT_EQ(buffer.left(4), QStringLiteral("cube"));
    EXPECT_EQ(buffer.at(4), QChar(0));
    EXPECT_EQ(buffer.mid(5), QString(250, QLatin1Char(' ')));
}

// Where the engine reads or writes a fixed number of doubles through one place, the plug-in's
// array must hold them from element 0 on; a refused call leaves the engine and the arrays alone.
TEST_F(CameraPassThroughs, ArraysWithTheirCountAreRefusedWhenShort) {
    std::array<double, 3> place{4, 5, 6};
    ASSERT_TRUE(host.IZULtoPlgFrk_QorCameraSetLocation1(camera, PlgFrkDoubleArray::Of(place)).Succeeded());

    std::array<double, 4> storage{9, 9, 9, 9};
    const PlgFrkDoubleArray from1 = PlgFrkDoubleArray::OneDimension(storage.data(), 3, 1);
    const PlgFrkDoubleArray two = PlgFrkDoubleArray::OneDimension(storage.data(), 2);
    ExpectRefused(host.IZULtoPlgFrk_QorCameraSetLocation1(camera, from1),
                  "IZULtoPlgFrk_QorCameraSetLocation1");
    ExpectRefused(host.IZULtoPlgFrk_QorCameraGetDirection1(camera, two),
                  "IZULtoPlgFrk_QorCameraGetDirection1");
    EXPECT_EQ(Location(), place);

    // The track's point: three doubles, as the track reader takes them.
    std::vector<double> rail{0, 0, 0, 10, 0, 0};
    const int32_t track = QOR_track_create("Rail", 0, rail.data(), 2);
    ASSERT_NE(track, 0);
    int32_t result = -1;
    ExpectRefused(host.IZULtoPlgFrk_QorTrackSetPoint(track, 1, two, &result),
                  "IZULtoPlgFrk_QorTrackSetPoint");
    EXPECT_EQ(result, -1);
    std::array<double, 3> point{};
    QOR_track_get_point(track, 1, point.data());
    EXPECT_EQ(point, (std::array<double, 3>{10, 0, 0}));
    std::array<double, 3> moved{10, 2, 3};
    ASSERT_TRUE(
        host.IZULtoPlgFrk_QorTrackSetPoint(track, 1, PlgFrkDoubleArray::Of(moved), &result).Succeeded());
    EXPECT_EQ(result, 1);
    QOR_track_get_point(track, 1, point.data());
    EXPECT_EQ(point, moved);

    // The furthest point is written over the three doubles the plug-in gives.
    ExpectRefused(host.IZULtoPlgFrk_QorPolygonGetFurthestPoint(world.faces[0], two, &result),
                  "IZULtoPlgFrk_QorPolygonGetFurthestPoint");
    EXPECT_EQ(storage, (std::array<double, 4>{9, 9, 9, 9}));
    std::array<double, 3> p3d{-1, -1, 1};
    ASSERT_TRUE(
        host.IZULtoPlgFrk_QorPolygonGetFurthestPoint(world.faces[0], PlgFrkDoubleArray::Of(p3d), &result)
            .Succeeded());
    EXPECT_NE(result, 0);
    EXPECT_EQ(p3d, (std::array<double, 3>{1, 1, 1}));

    // The matrix and its inverse: the count the plug-in declares is what the engine writes, and
    // each array must hold it.
    std::vector<double> matrix(16, 0), shortInverse(15, 7);
    ExpectRefused(host.IZULtoPlgFrk_QorCameraGetTransformationMatrix(camera, PlgFrkDoubleArray::Of(matrix),
                                                                     PlgFrkDoubleArray::Of(shortInverse), 16),
                  "IZULtoPlgFrk_QorCameraGetTransformationMatrix");
    EXPECT_EQ(matrix, std::vector<double>(16, 0));
    EXPECT_EQ(shortInverse, std::vector<double>(15, 7));
    std::vector<double> inverse(16, 0);
    ASSERT_TRUE(host.IZULtoPlgFrk_QorCameraGetTransformationMatrix(camera, PlgFrkDoubleArray::Of(matrix),
                                                                   PlgFrkDoubleArray::Of(inverse), 16)
                    .Succeeded());
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += matrix[r * 4 + k] * inverse[k * 4 + c];
            EXPECT_NEAR(sum, r == c ? 1 : 0, 1e-9) << r << "," << c;
        }
}

// A camera's values go out and come back through arrays of 32-bit words with their count.
TEST_F(CameraPassThroughs, SavedValuesRecreateTheCameraAndAShortArrayIsRefused) {
    std::array<double, 3> place{2, 3, 4};
    QOR_camera_set_location1(camera, place.data());
    std::vector<int32_t> values(32, 0);
    std::vector<int32_t> fewer(31, 0);
    ExpectRefused(host.IZULtoPlgFrk_QorCameraSave(camera, PlgFrkIntArray::Of(fewer), 32),
                  "IZULtoPlgFrk_QorCameraSave");
    EXPECT_EQ(fewer, std::vector<int32_t>(31, 0));
    ASSERT_TRUE(host.IZULtoPlgFrk_QorCameraSave(camera, PlgFrkIntArray::Of(values), 32).Succeeded());
    EXPECT_NE(values, std::vector<int32_t>(32, 0));

    int32_t copy = -1;
    ExpectRefused(
        host.IZULtoPlgFrk_QorCameraRecreate(QStringLiteral("Copy"), PlgFrkIntArray::Of(fewer), 32, &copy),
        "IZULtoPlgFrk_QorCameraRecreate");
    EXPECT_EQ(copy, -1);
    EXPECT_EQ(QOR_camera_get_using_name("Copy"), 0);
    ASSERT_TRUE(
        host.IZULtoPlgFrk_QorCameraRecreate(QStringLiteral("Copy"), PlgFrkIntArray::Of(values), 32, &copy)
            .Succeeded());
    ASSERT_NE(copy, 0);
    std::array<double, 3> copied{};
    QOR_camera_get_location1(copy, copied.data());
    EXPECT_EQ(copied, place);
}

// Window, device-context and bitmap handles are the engine's to check: one it does not know is
// its failure result, never a crash.
TEST_F(CameraPassThroughs, UnknownWindowAndBitmapHandlesGiveTheEnginesFailure) {
    static_assert(std::is_same_v<decltype(&IZULtoPlgFrk::IZULtoPlgFrk_QorUtilitiesSaveScreenshot),
                                 PlgFrkStatus (IZULtoPlgFrk::*)(int64_t, const QString&, int32_t*)>);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shot.bmp"));
    int32_t result = -1;
    ASSERT_TRUE(
        host.IZULtoPlgFrk_QorUtilitiesSaveScreenshot(int64_t{0x7fff0000ffff}, file, &result).Succeeded());
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(host.IZULtoPlgFrk_QorUtilitiesSaveBitmap(424242, file, &result).Succeeded());
    EXPECT_EQ(result, 0);
    result = 99;
    ASSERT_TRUE(host.IZULtoPlgFrk_QorUtilitiesSaveBitmap24(424242, file, &result).Succeeded());
    EXPECT_EQ(result, -1); // this function's own failure value
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(host.IZULtoPlgFrk_QorUtilitiesPasteBitmap(-1, 424242, 2).Succeeded());
    EXPECT_TRUE(host.IZULtoPlgFrk_QorUtilitiesCopyBitmapOnDc(424242, 424242, 0, 0, 10, 10).Succeeded());
}

TEST_F(CameraPassThroughs, UtilitiesFillThePluginsVariables) {
    uint8_t red = 0, green = 0, blue = 0;
    // 5-6-5: full red, no green, full blue.
    ASSERT_TRUE(host.IZULtoPlgFrk_QorUtilitiesRgb16ToRgb24(static_cast<int16_t>(0xF81F), red, green, blue)
                    .Succeeded());
    uint8_t er = 0, eg = 0, eb = 0;
    QOR_utilities_rgb16_to_rgb24(static_cast<int16_t>(0xF81F), &er, &eg, &eb);
    EXPECT_EQ((std::array<uint8_t, 3>{red, green, blue}), (std::array<uint8_t, 3>{er, eg, eb}));
    EXPECT_GT(red, 200);
    EXPECT_EQ(green, 0);

    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("seven.bin")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("1234567");
    f.close();
    int32_t size = -1, buffer = 0;
    ASSERT_TRUE(host.IZULtoPlgFrk_QorUtilitiesFileToMemory(f.fileName(), size, &buffer).Succeeded());
    EXPECT_EQ(size, 7);
    ASSERT_NE(buffer, 0);
    EXPECT_EQ(QOR_utilities_get_buffer_size(buffer), 7);
    QOR_utilities_release_buffer(buffer);
}

TEST_F(CameraPassThroughs, MathWritesItsResultIntoThePluginsArray) {
    std::array<double, 3> a{1, 0, 0}, b{0, 1, 0}, c{9, 9, 9};
    ASSERT_TRUE(host.IZULtoPlgFrk_QorMathCross(PlgFrkDoubleArray::Of(a), PlgFrkDoubleArray::Of(b),
                                               PlgFrkDoubleArray::Of(c))
                    .Succeeded());
    EXPECT_EQ(c, (std::array<double, 3>{0, 0, 1}));
    std::array<double, 4> from1{9, 9, 9, 9};
    ExpectRefused(host.IZULtoPlgFrk_QorMathCross(PlgFrkDoubleArray::Of(a), PlgFrkDoubleArray::Of(b),
                                                 PlgFrkDoubleArray::OneDimension(from1.data(), 3, 1)),
                  "IZULtoPlgFrk_QorMathCross");
    EXPECT_EQ(from1, (std::array<double, 4>{9, 9, 9, 9}));

    std::array<double, 4> plane{0, 0, 1, -1}; // z = 1
    std::array<double, 3> above{0, 0, 3};
    int32_t relation = 0;
    ASSERT_TRUE(host.IZULtoPlgFrk_QorMathGetPlanePointRelations(PlgFrkDoubleArray::Of(plane),
                                                                PlgFrkDoubleArray::Of(above), 0.5, &relation)
                    .Succeeded());
    EXPECT_EQ(relation, QOR_math_get_plane_point_relations(plane.data(), above.data(), 0.5));
    std::array<double, 3> plane3{0, 0, 1};
    ExpectRefused(host.IZULtoPlgFrk_QorMathGetPlanePointRelations(
                      PlgFrkDoubleArray::Of(plane3), PlgFrkDoubleArray::Of(above), 0.5, &relation),
                  "IZULtoPlgFrk_QorMathGetPlanePointRelations");
    double length = 0;
    std::array<double, 3> v{3, 4, 0};
    ASSERT_TRUE(host.IZULtoPlgFrk_QorMathGetVectorLength(PlgFrkDoubleArray::Of(v), &length).Succeeded());
    EXPECT_EQ(length, 5);
}
