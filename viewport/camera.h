#pragma once

#include "math/Maths.h"

#include <array>
#include <cstdint>
#include <memory>

class QTimer;

// The navigation model of one viewport's engine camera: an orbit about a look-at point (radius,
// azimuth and elevation in radians) plus a roll and a look-at offset in the camera's own axes.
// The model changes through the public fields and operations; Update pushes it to the engine
// camera. Mouse steps turn cursor motion into orbit changes by the current tool mode.
class camera {
public:
    camera();
    ~camera();
    camera(const camera&) = delete;
    camera& operator=(const camera&) = delete;

    // Roll about the camera's own x axis, applied last by Update.
    double RollAngle = 0;
    // The engine camera this object drives; 0 until a world gives it one.
    int32_t lngSceneCamera = 0;
    // Orbit radius: from the look-at point to the eye, before the look-at offset.
    double dblViewingDistance = 0;

    // Stores the orbit of a view that starts anew; no engine call. Its next Update orients the
    // camera by the orbit and the roll alone, as a new camera stands, whatever it showed before.
    void Initialize(double radius, double azimuth, double elevation);
    // Places and orients the engine camera on the orbit; between two Initialize calls its up axis
    // follows the previous one, so a revolve over the pole goes on without a flip.
    void Update();
    // Distance from the eye to the projection plane follows the radius and the zoom.
    void ReSetCamDistFrmEye();
    // Starts a navigation drag at the cursor's screen position; ends an auto-revolve.
    void MouseDown(int16_t button, int16_t shift, float x, float y);
    // One navigation step from the cursor's motion since the last one; x and y receive the
    // cursor's screen position. The caller updates and repaints.
    void MouseMove(int16_t button, int16_t shift, float& x, float& y);
    void PointAtGrp(int32_t grp);
    void PointAtGrpLoc(int32_t grp);
    void PointAtLoc(const Vector3D& loc);
    void SetLookAtOffset(double vertical, double horizontal);
    // Perspective <-> near-parallel (zoom 1 with a radius grown by the old zoom); repaints the
    // focused viewport.
    void ToggleProjection();
    // Keeps revolving by the motion the last step did not consume, one turn per timer tick,
    // until Esc, the next MouseDown or StopAutoRevolve. Returns at once.
    void AutoRevolve();
    void StopAutoRevolve();

    bool AutoRevolving() const { return autoRevolving_; }
    double Azimuth() const { return dblAzimuth; }
    double Elevation() const { return dblElevation; }
    double LookAtOffsetV() const { return dblLookAtOffsetV; }
    double LookAtOffsetH() const { return dblLookAtOffsetH; }
    const Vector3D& LookAtPoint() const { return lookAtPoint_; }
    const Vector3D& EyePosition() const { return eyePosition_; }
    double SavedZoom() const { return dblSavedZoom; }

    // Milliseconds between two auto-revolve turns.
    static constexpr int kAutoRevolveIntervalMs = 10;

private:
    void Pan(float x, float y);
    void ApplyLookAtOffset();
    void RevolveStep(double dX, double dY);
    void MoveCameraStep(double dY, double zoom);
    void AutoRevolveTurn();

    double dblLookAtOffsetV = 0;
    double dblLookAtOffsetH = 0;
    double dblElevation = 0;
    double dblAzimuth = 0;
    Vector3D eyePosition_{};
    Vector3D lookAtPoint_{};
    double dblLastCursorX = 0;
    double dblLastCursorY = 0;
    double dblSavedZoom = 1.0;
    bool autoRevolving_ = false;
    // Set by Initialize: the next Update starts from the world's up axis, not the camera's own.
    bool upFromWorld_ = false;
    double revolveDA_ = 0;
    double revolveDE_ = 0;
    std::unique_ptr<QTimer> revolveTimer_;
};

// One navigation camera per viewport, indexed like the viewports; the main window creates and
// releases them.
extern std::array<std::unique_ptr<camera>, 4> ViewportCameras;
