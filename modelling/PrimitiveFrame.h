#pragma once

#include "math/Maths.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>

// What the six primitive generators share: the group's unique name, the way each polygon is
// handed to the engine, the face names, the random colour, and what follows a creation (the
// group tree's node and the selection).

// The six numbers handed to the engine for each point of a new polygon: position, bitmap
// coordinates and brightness.
struct PointRecord {
    double x = 0;
    double y = 0;
    double z = 0;
    double bitmapX = 0;
    double bitmapY = 0;
    double brightness = 100;
};

// A point of a polygon under construction: its record and the normal set on it.
struct PrimitivePoint {
    PointRecord record;
    Vector3D normal{};
};

// 2π as the generators write it: fifteen significant digits, a little below the true value.
constexpr double kTwoPi15 = 6.28318530717958;
constexpr double kPi15 = 3.14159265358979;

// The first free group name of the shape word: shapeWord followed by 01, 02, ... (three digits
// from 100 on). Any group of that name blocks it, whatever its kind.
QString GetUniqueName(const QString& shapeWord);
// A sine or cosine rounded to 10 decimal places, halves to the even neighbour: exact zeros on the
// axes and rings that close on their first point.
double RoundTrig(double value);
// One colour byte from a number 0 <= r < 1: r times 255 to the nearest integer, halves to even.
uint8_t ColourByte(double r);

// Long builds report their progress here (polygons built and the total expected); the window that
// shows it sets the function, an empty one shows nothing.
void SetPrimitiveProgress(std::function<void(int64_t built, int64_t total)> progress);

// One primitive being built. The constructor makes the named group under the root group; each
// AddPolygon builds one polygon (create, points with their normals, group, into the world);
// Finish names the faces, colours the group, adds its tree node and makes it the selection. A
// build dropped before Finish (an error part-way) deletes the group with all it holds, so no
// half-made group stays in the world.
class PrimitiveBuild {
public:
    PrimitiveBuild(const QString& shapeWord, int64_t expectedPolygons);
    ~PrimitiveBuild();
    PrimitiveBuild(const PrimitiveBuild&) = delete;
    PrimitiveBuild& operator=(const PrimitiveBuild&) = delete;

    const QString& Name() const { return name_; }
    int32_t Group() const { return group_; }

    void AddPolygon(std::span<const PrimitivePoint> points);
    void AddPolygon(std::initializer_list<PrimitivePoint> points) {
        AddPolygon(std::span<const PrimitivePoint>(points.begin(), points.size()));
    }
    // Returns the group, which is now the current selection.
    int32_t Finish();

private:
    void NameFaces();
    void ReportProgress();

    QString name_;
    int32_t group_ = 0;
    int64_t expected_ = 0;
    int64_t built_ = 0;
    int64_t nextReport_ = 0;
    bool finished_ = false;
};

// The most sides a cylinder or a cone may have.
constexpr int32_t kMaxPrimitiveSides = 100;

// The refusal of more than 100 sides that the cylinder and the cone share, its message naming
// the kind refused; true when refused.
enum class RoundPrimitive { Cylinder, Cone };
bool RefuseTooManySides(int32_t sides, RoundPrimitive kind);

// One end disc of a cylinder or a cone in the plane z: Sides points from (Radius, 0, z), the angle
// decreasing when up (normal +z) and increasing otherwise (normal -z), the bitmap the disc's x-y
// projection scaled into 0 to 1.
void BuildPrimitiveCap(PrimitiveBuild& build, double radius, int32_t sides, double z, bool up);
