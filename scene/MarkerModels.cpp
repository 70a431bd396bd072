/*
 * Builds the camera and light markers polygon by polygon from coordinates written out in the code.
 * Each builder creates a named group, passes its faces one at a time to AddFace and returns the
 * group's handle; AddFace in turn sends each corner through AddModelPoint. Nothing is kept between
 * calls, so each call gives a separate group that the caller has to hold on to. The order of the
 * corners within a face decides which side is its front, so it must survive any edit of the
 * tables.
 */
#include "scene/MarkerModels.h"

#include "app/Globals.h"
#include "engine/Qor.h"
#include "math/AppError.h"
#include "math/MathChecks.h"

#include <array>
#include <initializer_list>

namespace {

// Every point of the three models has this brightness.
constexpr double kBrightness = 100;

// One corner as a row of the tables below: position, bitmap coordinates, grey, normal. The grey is
// sent as red, green and blue alike, while the face's own colour travels separately as its fill.
// Normals are scaled to a length of about 127, so a direction of 60 degrees becomes 64, 110.
struct ModelPoint {
    double x, y, z;
    double bitmapX, bitmapY;
    int32_t grey;
    double normalX, normalY, normalZ;
};

using Fill = std::array<int32_t, 3>;

int32_t CreateModelGroup(const char* name) {
    const int32_t group = QOR_group_create(name);
    // No father: the marker is drawn but never saved with the world.
    QOR_group_set_father_group(group, 0);
    return group;
}

// Makes one polygon of the group, with the corners added in the order given. The polygon is handed
// to the engine last, once its group, corners, name and fill are all set.
void AddFace(int32_t group, const char* faceName, const Fill& fill,
             std::initializer_list<ModelPoint> points) {
    const int32_t polygon = QOR_polygon_create();
    QOR_polygon_set_group(polygon, group);
    for (const ModelPoint& p : points)
        AddModelPoint(polygon, p.x, p.y, p.z, p.bitmapX, p.bitmapY, kBrightness, p.grey, p.grey, p.grey,
                      p.normalX, p.normalY, p.normalZ);
    QOR_polygon_set_name(polygon, faceName);
    QOR_polygon_set_color_fill(polygon, fill[0], fill[1], fill[2]);
    QOR_engine_add_polygon(polygon);
}

} // namespace

void AddModelPoint(int32_t polygon, double x, double y, double z, double bitmapX, double bitmapY,
                   double brightness, int32_t red, int32_t green, int32_t blue, double normalX,
                   double normalY, double normalZ) {
    const std::array<uint8_t, 3> rgb{CByte(red), CByte(green), CByte(blue)};
    const std::array<double, 6> record{x, y, z, bitmapX, bitmapY, brightness};
    const std::array<double, 3> normal{normalX, normalY, normalZ};
    // The point's handle comes from this call, so colour and normal can only follow it. Position,
    // bitmap coordinates and brightness travel together in the one six-number record.
    const int32_t point = QOR_polygon_add_point(polygon, record.data());
    QOR_point_set_rgb(point, polygon, rgb.data());
    QOR_point_set_normal(point, normal.data());
}

int32_t CreateCameraModel() {
    // Lens: a truncated pyramid from half-width S at x = 23 to L at x = 123, open at its narrow
    // end, which the larger front face of the body (half-width B, x from -123 to 23) closes.
    constexpr double L = 72.189946921663;
    constexpr double S = 32.5344625046923;
    constexpr double B = 48.073805995102;
    constexpr Fill blue{0, 0, 255};
    constexpr Fill grey{192, 192, 192};
    const char* const face = "CameraGrp_Face";
    const int32_t group = CreateModelGroup("CameraGrp");
    // The lens has five faces: the wide end at x = 123, then the sides towards -y, +y, +z and -z.
    // Each side joins two corners at S with two at L, so a change to either constant moves the
    // neighbouring faces along with it and leaves no gaps.
    AddFace(group, face, blue,
            {{123, L, -L, 2, 2, 132, 0, 127, 0},
             {123, -L, -L, 1, 2, 134, 0, 127, 0},
             {123, -L, L, 1, 1, 135, 0, 127, 0},
             {123, L, L, 2, 1, 133, 0, 127, 0}});
    AddFace(group, face, blue,
            {{23, -S, -S, 2, 2, 139, 127, 0, 0},
             {23, -S, S, 2, 1, 141, 127, 0, 0},
             {123, -L, L, 1, 1, 140, 127, 0, 0},
             {123, -L, -L, 1, 3.21887627346699, 138, 127, 0, 0}});
    AddFace(group, face, blue,
            {{23, S, -S, 2, 2, 86, -127, 0, 0},
             {123, L, -L, 1, 2, 86, -127, 0, 0},
             {123, L, L, 1, 1, 86, -127, 0, 0},
             {23, S, S, 2, 1.54932142366032, 86, -127, 0, 0}});
    AddFace(group, face, blue,
            {{23, S, S, 1, 1, 233, 0, 0, 127},
             {123, L, L, 2, 1, 238, 0, 0, 127},
             {123, -L, L, 2, 2, 249, 0, 0, 127},
             {23, -S, S, 1, 1.45067857633968, 239, 0, 0, 127}});
    AddFace(group, face, blue,
            {{23, S, -S, 1, 2, 86, 0, 0, -127},
             {23, -S, -S, 1, 3, 86, 0, 0, -127},
             {123, -L, -L, 2, 3, 86, 0, 0, -127},
             {123, L, -L, 2, 0.781123726533014, 86, 0, 0, -127}});
    // The body is a closed box of six faces: front, back, then the sides towards -y, +y, +z and
    // -z. Its front is about 96 units wide (2B) against about 65 (2S) for the lens's narrow end,
    // which is why it covers that opening. Body and lens together reach from -123 to 123, so the
    // origin lies midway along x.
    AddFace(group, face, grey,
            {{23, B, -B, 2, 2, 131, 0, 127, 0},
             {23, -B, -B, 1, 2, 133, 0, 127, 0},
             {23, -B, B, 1, 1, 134, 0, 127, 0},
             {23, B, B, 2, 1, 132, 0, 127, 0}});
    AddFace(group, face, grey,
            {{-123, B, -B, 2, 2, 86, 0, -127, 0},
             {-123, B, B, 2, 1, 86, 0, -127, 0},
             {-123, -B, B, 1, 1, 86, 0, -127, 0},
             {-123, -B, -B, 1, 2, 86, 0, -127, 0}});
    AddFace(group, face, grey,
            {{-123, -B, -B, 1, 1, 141, 127, 0, 0},
             {-123, -B, B, 1, 0, 143, 127, 0, 0},
             {23, -B, B, 0, 0, 141, 127, 0, 0},
             {23, -B, -B, 0, 1, 139, 127, 0, 0}});
    AddFace(group, face, grey,
            {{-123, B, -B, 1, 1, 86, -127, 0, 0},
             {23, B, -B, 0, 1, 86, -127, 0, 0},
             {23, B, B, 0, 0, 86, -127, 0, 0},
             {-123, B, B, 1, 0, 86, -127, 0, 0}});
    AddFace(group, face, grey,
            {{-123, B, B, 1, 1, 223, 0, 0, 127},
             {23, B, B, 2, 1, 232, 0, 0, 127},
             {23, -B, B, 2, 2, 239, 0, 0, 127},
             {-123, -B, B, 1, 2, 229, 0, 0, 127}});
    AddFace(group, face, grey,
            {{-123, B, -B, 1, 1, 86, 0, 0, -127},
             {-123, -B, -B, 1, 2, 86, 0, 0, -127},
             {23, -B, -B, 2, 2, 86, 0, 0, -127},
             {23, B, -B, 2, 1, 86, 0, 0, -127}});
    return group;
}

int32_t BuildOmniLightGrp() {
    // An octahedron, slightly lower along z (C) than across (A). Each corner carries the same
    // grey and axis normal in every face it belongs to.
    constexpr double A = 77.037652822156;
    constexpr double C = 76.2313789280073;
    struct Corner {
        double x, y, z;
        int32_t grey;
        double nx, ny, nz;
    };
    constexpr Corner px{A, 0, 0, 136, 127, 0, 0};
    constexpr Corner nx{-A, 0, 0, 86, -127, 0, 0};
    constexpr Corner py{0, A, 0, 133, 0, 127, 0};
    constexpr Corner ny{0, -A, 0, 86, 0, -127, 0};
    constexpr Corner pz{0, 0, C, 251, 0, 0, 127};
    constexpr Corner nz{0, 0, -C, 86, 0, 0, -127};
    // Only the bitmap coordinates vary from face to face, so they are given at the point of use
    // while the rest comes from the shared corner.
    const auto at = [](const Corner& c, double bitmapX, double bitmapY) {
        return ModelPoint{c.x, c.y, c.z, bitmapX, bitmapY, c.grey, c.nx, c.ny, c.nz};
    };
    constexpr Fill yellow{255, 255, 0};
    constexpr Fill pale{255, 255, 128};
    const char* const face = "LightGrp_Face";
    const int32_t group = CreateModelGroup("LightGrp");
    // The two fills alternate like a chessboard: a face with an even number of positive axes among
    // its corners is yellow, one with an odd number is pale. This one has none and is yellow; the
    // next has px alone and is pale. Faces that share an edge differ in one sign, so they never
    // have the same colour.
    AddFace(group, face, yellow, {at(nx, 0.5, 0.5), at(ny, 0.75, 0.5), at(nz, 0.75, 1)});
    AddFace(group, face, pale, {at(ny, 0.75, 0.5), at(px, 1, 0.5), at(nz, 1, 1)});
    // The bitmap is wrapped round the z axis: px is at 0, py at 0.25, nx at 0.5, ny at 0.75, and
    // px again at 1 in the two faces that close the circle. Vertically it runs from 0 at pz
    // through 0.5 at the middle to 1 at nz. A tip takes the horizontal value of one of its face's
    // other two corners.
    AddFace(group, face, pale, {at(pz, 0, 0), at(py, 0.25, 0.5), at(px, 0, 0.5)});
    AddFace(group, face, yellow, {at(pz, 0.25, 0), at(nx, 0.5, 0.5), at(py, 0.25, 0.5)});
    AddFace(group, face, pale, {at(pz, 0.5, 0), at(ny, 0.75, 0.5), at(nx, 0.5, 0.5)});
    AddFace(group, face, yellow, {at(pz, 0.75, 0), at(px, 1, 0.5), at(ny, 0.75, 0.5)});
    AddFace(group, face, yellow, {at(px, 0, 0.5), at(py, 0.25, 0.5), at(nz, 0.25, 1)});
    AddFace(group, face, pale, {at(py, 0.25, 0.5), at(nx, 0.5, 0.5), at(nz, 0.5, 1)});
    return group;
}

int32_t BuildDirectionalLightGrp() {
    // A hexagonal prism from x = -H to H; the hexagon of radius R lies in the y-z plane with
    // corners H0 (0, -R), H1 (Q, -R/2), H2 (Q, R/2), H3 (0, R), H4 (-Q, R/2), H5 (-Q, -R/2).
    constexpr double H = 102.332284555199;
    // R2 is R/2 and Q is R times sqrt(3)/2, about 56.136 * 0.866 = 48.616. The three have to
    // change together or the hexagon is no longer regular.
    constexpr double R = 56.136443209233;
    constexpr double Q = 48.6155858972982;
    constexpr double R2 = 28.0682216046165;
    // Cap bitmap coordinates 1/2 + sqrt(3)/4 and 1/2 - sqrt(3)/4.
    constexpr double P = 0.9330127018922193;
    constexpr double M = 0.0669872981077807;
    constexpr Fill yellow{255, 255, 0};
    constexpr Fill pale{255, 255, 128};
    const char* const face = "LightGrp_Face";
    const int32_t group = CreateModelGroup("LightGrp");
    // The cap at the tail end. Its bitmap coordinates are 1/2 - z/(2R) and 1/2 + y/(2R): H0 with z
    // = -R gives 1 and 0.5, H1 with y = Q and z = -R/2 gives 0.75 and P.
    AddFace(group, face, {255, 255, 255},
            {{-H, 0, -R, 1, 0.5, 86, 0, 0, -127},
             {-H, Q, -R2, 0.75, P, 86, 0, 0, -127},
             {-H, Q, R2, 0.25, P, 86, 0, 0, -127},
             {-H, 0, R, 0, 0.5, 86, 0, 0, -127},
             {-H, -Q, R2, 0.25, M, 86, 0, 0, -127},
             {-H, -Q, -R2, 0.75, M, 86, 0, 0, -127}});
    // Six sides follow, from edge H0-H5 round to H1-H0, yellow and pale by turns. Each covers a
    // sixth of the bitmap's width and one full height along x. A long edge has the same normals
    // and greys in both sides that meet there, so a change to one row needs the same change in its
    // neighbour.
    AddFace(group, face, yellow,
            {{H, -Q, -R2, 5.0 / 6, 0, 86, 63, -110, 0},
             {H, 0, -R, 1, 0, 133, 127, 0, 0},
             {-H, 0, -R, 1, 1, 136, 127, 0, 0},
             {-H, -Q, -R2, 5.0 / 6, 1, 86, 63, -110, 0}});
    AddFace(group, face, pale,
            {{H, -Q, R2, 2.0 / 3, 0, 86, -64, -110, 0},
             {H, -Q, -R2, 5.0 / 6, 0, 86, 63, -110, 0},
             {-H, -Q, -R2, 5.0 / 6, 1, 86, 63, -110, 0},
             {-H, -Q, R2, 2.0 / 3, 1, 86, -64, -110, 0}});
    AddFace(group, face, yellow,
            {{H, 0, R, 0.5, 1, 86, -127, 0, 0},
             {H, -Q, R2, 2.0 / 3, 1, 86, -64, -110, 0},
             {-H, -Q, R2, 2.0 / 3, 2, 86, -64, -110, 0},
             {-H, 0, R, 0.5, 2, 86, -127, 0, 0}});
    AddFace(group, face, pale,
            {{H, Q, R2, 1.0 / 3, 1, 107, -63, 110, 0},
             {H, 0, R, 0.5, 1, 86, -127, 0, 0},
             {-H, 0, R, 0.5, 2, 86, -127, 0, 0},
             {-H, Q, R2, 1.0 / 3, 2, 104, -63, 110, 0}});
    AddFace(group, face, yellow,
            {{H, Q, -R2, 1.0 / 6, 1, 151, 64, 110, 0},
             {H, Q, R2, 1.0 / 3, 1, 107, -63, 110, 0},
             {-H, Q, R2, 1.0 / 3, 2, 104, -63, 110, 0},
             {-H, Q, -R2, 1.0 / 6, 2, 151, 64, 110, 0}});
    // H1 is at 7/6 here, not at 1/6 as in the face before, so that this side also spans one sixth,
    // from 1 to 7/6, instead of running back across five sixths.
    AddFace(group, face, pale,
            {{H, 0, -R, 1, 0, 133, 127, 0, 0},
             {H, Q, -R2, 7.0 / 6, 0, 151, 64, 110, 0},
             {-H, Q, -R2, 7.0 / 6, 1, 151, 64, 110, 0},
             {-H, 0, -R, 1, 1, 136, 127, 0, 0}});
    // The cap at +x, the end that LightGrp points along the light's direction. It uses the tail
    // cap's bitmap formula, with the corners listed the other way round because it is seen from
    // the opposite side.
    AddFace(group, face, {0, 0, 0},
            {{H, 0, -R, 1, 0.5, 255, 0, 0, 127},
             {H, -Q, -R2, 0.75, M, 255, 0, 0, 127},
             {H, -Q, R2, 0.25, M, 255, 0, 0, 127},
             {H, 0, R, 0, 0.5, 255, 0, 0, 127},
             {H, Q, R2, 0.25, P, 255, 0, 0, 127},
             {H, Q, -R2, 0.75, P, 255, 0, 0, 127}});
    return group;
}
