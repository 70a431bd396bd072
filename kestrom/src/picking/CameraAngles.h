#pragma once

#include "base/Vec3.h"

namespace kestrom {

struct Camera;

// A camera's axes told as three angles in degrees: the world's axes turned by the bank about x,
// then by the tilt about y the way that raises x, then by the head angle about z. Head and bank
// lie within (-180, 180], the tilt within [-90, 90]; looking straight up or down the bank is 0.
struct CameraAngles {
    double head = 0, tilt = 0, bank = 0;

    static CameraAngles Of(const Camera& camera);
    // The axes these angles give (the tilt kept within [-90, 90]).
    void ApplyTo(Camera& camera) const;
    // Turns the camera to look along `direction` (not zero) with bank 0; looking straight up or
    // down keeps its head angle.
    static void AimUpright(Camera& camera, const Vec3& direction);
    // An angle brought within (-180, 180].
    static double Wrap(double degrees);
};

} // namespace kestrom
