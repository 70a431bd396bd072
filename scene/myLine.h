#pragma once

#include "math/Maths.h"

#include <memory>

class DeviceContext;

// Draws 3D segments, projected through the engine's current camera, on the context chosen last
// with SetDC, using the pen selected there. Shared: each user sets the context before drawing.
class myLine {
public:
    void SetDC(DeviceContext* dc) { dc_ = dc; }
    DeviceContext* DC() const { return dc_; }
    // Draws nothing while no context is set, or when the projection leaves nothing to draw.
    void Draw(const Vector3D& from, const Vector3D& to);

private:
    DeviceContext* dc_ = nullptr;
};

// The one line drawer of the bounding box, the transform gizmo and the selected-polygon overlay.
extern std::unique_ptr<myLine> OverlayLine;
