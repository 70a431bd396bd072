/*
 * Converts a camera's axes to head, tilt and bank in degrees and back. Of measures the left axis
 * against an unbanked frame built from the view axis, and ApplyTo rebuilds all three axes from
 * that same frame, so the two must keep matching formulas. AimUpright goes through both to turn a
 * camera without roll.
 */
#include "picking/CameraAngles.h"

#include "world/WorldEntities.h"

#include <algorithm>
#include <cmath>

namespace kestrom {

namespace {

double Degrees(double radians) {
    return radians * 180.0 / kPi;
}

} // namespace

double CameraAngles::Wrap(double degrees) {
    // fmod leaves a value strictly between -360 and 360, so one turn added or removed is enough:
    // 190 becomes -170, and -180 becomes 180.
    double d = std::fmod(degrees, 360.0);
    if (d <= -180)
        d += 360;
    else if (d > 180)
        d -= 360;
    return d;
}

CameraAngles CameraAngles::Of(const Camera& camera) {
    const Vec3& view = camera.axes[0];
    const Vec3& left = camera.axes[1];
    CameraAngles a;
    a.tilt = Degrees(std::asin(std::clamp(view.z, -1.0, 1.0)));
    const double flat = std::hypot(view.x, view.y);
    if (flat < 1e-12) {
        // Straight up or down: heading and bank turn about the same axis; the bank is 0.
        a.head = Degrees(std::atan2(-left.x, left.y));
        a.tilt = view.z > 0 ? 90 : -90;
    } else {
        a.head = Degrees(std::atan2(view.y, view.x));
        const double h = std::atan2(view.y, view.x), t = std::asin(std::clamp(view.z, -1.0, 1.0));
        const Vec3 level{-std::sin(h), std::cos(h), 0};
        const Vec3 raised{-std::sin(t) * std::cos(h), -std::sin(t) * std::sin(h), std::cos(t)};
        // ApplyTo makes left = level * cos(bank) + raised * sin(bank), so these dot products are
        // the sine and cosine of the bank.
        a.bank = Degrees(std::atan2(Dot(left, raised), Dot(left, level)));
    }
    a.head = Wrap(a.head);
    a.bank = Wrap(a.bank);
    return a;
}

void CameraAngles::ApplyTo(Camera& camera) const {
    const double h = Radians(head), t = Radians(std::clamp(tilt, -90.0, 90.0)), b = Radians(bank);
    const double ch = std::cos(h), sh = std::sin(h), ct = std::cos(t), st = std::sin(t);
    const Vec3 view{ct * ch, ct * sh, st};
    const Vec3 level{-sh, ch, 0};
    const Vec3 raised{-st * ch, -st * sh, ct};
    camera.axes[0] = view;
    camera.axes[1] = level * std::cos(b) + raised * std::sin(b);
    camera.axes[2] = raised * std::cos(b) - level * std::sin(b);
}

void CameraAngles::AimUpright(Camera& camera, const Vec3& direction) {
    const Vec3 d = Normalized(direction);
    CameraAngles a = Of(camera);
    // A nearly vertical direction has no usable heading, so the one Of read stays.
    if (std::hypot(d.x, d.y) >= 1e-12)
        a.head = Degrees(std::atan2(d.y, d.x));
    a.tilt = Degrees(std::asin(std::clamp(d.z, -1.0, 1.0)));
    a.bank = 0;
    a.ApplyTo(camera);
}

} // namespace kestrom
