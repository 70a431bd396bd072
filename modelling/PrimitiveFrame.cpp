/*
 * Carries what the primitive builders share: a group filled polygon by polygon, and helpers for
 * names, rounding, colours, caps and the limit on sides. The PrimitiveBuild constructor creates
 * the group, AddPolygon fills it, and Finish names the faces, enters the group in the document and
 * selects it. A build that ends before that has its members deleted by the destructor.
 */
#include "modelling/PrimitiveFrame.h"

#include "app/Globals.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/SharedRandom.h"
#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/EntityType.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Builds smaller than this finish before a user would look at the status bar.
constexpr int64_t kProgressFrom = 20000;

// Empty until SetPrimitiveProgress fills it, so callers test it before the call.
std::function<void(int64_t, int64_t)>& Progress() {
    static std::function<void(int64_t, int64_t)> progress;
    return progress;
}

} // namespace

// Takes the lowest free number: with numbers 1 and 3 in use, the result carries 2.
QString GetUniqueName(const QString& shapeWord) {
    for (int32_t n = 1;; ++n) {
        const QString candidate = shapeWord + ZeroPad(n, 2);
        if (QOR_group_get_using_name(candidate.toLocal8Bit().constData()) == 0)
            return candidate;
    }
}

// The computed sine of a half turn, about 1.2e-16, becomes 0, so points meant to meet at a seam
// get equal coordinates.
double RoundTrig(double value) {
    // nearbyint rounds halves to even in the default rounding mode.
    return std::nearbyint(value * 1e10) / 1e10;
}

// The value must lie in 0 to 1, since converting a result outside the byte's range is undefined;
// 0.5 gives 127.5 and so 128.
uint8_t ColourByte(double r) {
    return static_cast<uint8_t>(std::nearbyint(r * 255.0));
}

void SetPrimitiveProgress(std::function<void(int64_t built, int64_t total)> progress) {
    Progress() = std::move(progress);
}

PrimitiveBuild::PrimitiveBuild(const QString& shapeWord, int64_t expectedPolygons)
    : name_(GetUniqueName(shapeWord)), expected_(expectedPolygons) {
    group_ = QOR_group_create(name_.toLocal8Bit().constData());
    QOR_group_set_father_group(group_, Doc().RootGroup);
    // A small build gets a threshold past its expected count and stays silent; a large one reports
    // from its first polygon.
    nextReport_ = expected_ >= kProgressFrom ? 0 : expected_ + 1;
}

PrimitiveBuild::~PrimitiveBuild() {
    if (!finished_ && group_ != 0)
        QOR_group_delete_members(group_);
    // Sent after a failed build as well, so that a progress display reaches its end.
    if (expected_ >= kProgressFrom && Progress())
        Progress()(expected_, expected_);
}

void PrimitiveBuild::AddPolygon(std::span<const PrimitivePoint> points) {
    const int32_t polygon = QOR_polygon_create();
    // A polygon that never reaches the group would outlive a failed build.
    struct Pending {
        int32_t polygon;
        bool placed = false;
        ~Pending() {
            if (!placed)
                QOR_polygon_delete(polygon);
        }
    } pending{polygon};
    for (const PrimitivePoint& p : points) {
        const double record[6] = {p.record.x,       p.record.y,       p.record.z,
                                  p.record.bitmapX, p.record.bitmapY, p.record.brightness};
        const int32_t point = QOR_polygon_add_point(polygon, record);
        QOR_point_set_normal(point, p.normal.data());
    }
    QOR_polygon_set_group(polygon, group_);
    // From here the destructor of the build covers the polygon through its group, so Pending must
    // no longer delete it.
    pending.placed = true;
    QOR_engine_add_polygon(polygon);
    ++built_;
    if (built_ >= nextReport_)
        ReportProgress();
}

void PrimitiveBuild::ReportProgress() {
    if (Progress())
        Progress()(built_, expected_);
    // About a hundred reports over the whole build.
    nextReport_ = built_ + std::max<int64_t>(1, expected_ / 100);
}

void PrimitiveBuild::NameFaces() {
    int32_t i = 0;
    for (int32_t polygon = QOR_group_get_first_polygon(group_); polygon != 0;
         polygon = QOR_group_get_next_polygon(group_, polygon)) {
        const QString face = name_ + QStringLiteral("_Face") + ZeroPad(i, 3);
        QOR_polygon_set_name(polygon, face.toLocal8Bit().constData());
        ++i;
    }
}

int32_t PrimitiveBuild::Finish() {
    NameFaces();
    uint8_t colour[3];
    for (uint8_t& byte : colour)
        byte = ColourByte(NextSharedRandom());
    QOR_group_set_color(group_, colour);

    const int32_t made[] = {group_};
    Doc().AddGroups(made, Doc().RootGroup);
    // From here on the group is the world's, with its node.
    finished_ = true;

    Sel().Select(EntityGroup, group_);
    return group_;
}

bool RefuseTooManySides(int32_t sides, RoundPrimitive kind) {
    if (sides <= kMaxPrimitiveSides)
        return false;
    constexpr int32_t kStrCylinderSides = 704, kStrConeSides = 705;
    MsgBox(GetLocaleString(kind == RoundPrimitive::Cone ? kStrConeSides : kStrCylinderSides), vbInformation);
    return true;
}

// The upper cap steps its angle backwards, so that both caps wind the same way seen from the side
// their normal points to. The radius must not be 0, as the texture coordinates divide by it.
void BuildPrimitiveCap(PrimitiveBuild& build, double radius, int32_t sides, double z, bool up) {
    const Vector3D n{0, 0, up ? 1.0 : -1.0};
    const double step = kTwoPi15 / sides;
    std::vector<PrimitivePoint> points;
    // A negative count would turn into a huge size without the floor of 0.
    points.reserve(static_cast<size_t>(std::max(sides, 0)));
    double phi = 0;
    for (int32_t k = 1; k <= sides; ++k) {
        const double x = radius * RoundTrig(std::cos(phi)), y = radius * RoundTrig(std::sin(phi));
        points.push_back({{x, y, z, x / (2 * radius) + 0.5, y / (2 * radius) + 0.5}, n});
        phi += up ? -step : step;
    }
    build.AddPolygon(points);
}
