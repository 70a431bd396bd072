#pragma once

#include "math/Maths.h"

#include <QPoint>
#include <QSize>
#include <cstdint>
#include <functional>

// The orbit camera of the simplification preview: it keeps an engine camera on a sphere around
// a look-at point. A left drag turns the view around the point (0.01 radian per pixel), a right
// drag moves nearer or farther; the cursor jumps to the far side of the screen near its edges,
// so a drag never runs out of room. Update writes the orbit to the engine camera; the object
// never repaints by itself. The engine camera belongs to the owner.
class CameraSurfSim {
public:
    // The screen cursor and the screen's size, in pixels; the platform's unless replaced.
    struct Cursor {
        std::function<QPoint()> Pos;
        std::function<void(const QPoint&)> SetPos;
        std::function<QSize()> ScreenSize;
    };
    static constexpr double TwoPi = 6.28318530717958;
    static constexpr double MinViewingDistance = 0.00001;

    CameraSurfSim();

    // Factor on the radius change of a right drag.
    float CamSensitivity = 1.0F;
    // A second factor on it, for the size of what is looked at: the owner scales it with the
    // radius it framed a model at, so a drag crosses a small model as it crosses a big one.
    double DragScale = 1.0;
    // Turn about the camera's own x axis, applied last by Update; MouseMove clamps it to ±1.57.
    double RollAngle = 0;
    int32_t lngSceneCamera = 0;
    // The orbit radius.
    double dblViewingDistance = 0;

    // The orbit radius at which the sphere around a box (minimum x, y, z, then maximum x, y, z)
    // just fills a picture of width x height pixels seen with the zoom (the horizontal field of
    // view, degrees) along its tighter side; 0 for a box without extent or a picture without area.
    static double FramingRadius(const double* Box, double Zoom, double Width, double Height);

    // Radius and angles (radians) as they stand; nothing goes to the engine.
    void Initialize(const double& Radius, const double& AzimuthAngle, const double& ElevationAngle);
    // Places the engine camera from the orbit.
    void Update();
    void ReSetCamDistFrmEye();
    // Starts a drag at the screen cursor's position.
    void MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y);
    // One step of a drag (Button 1 left, 2 right; others change nothing); X and Y receive the
    // screen cursor's position as read. Does not call Update.
    void MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y);
    void PointAtGrp(const int32_t& Group);
    void PointAtGrpLoc(const int32_t& Group);
    void PointAtLoc(const Vector3D& Location);
    void SetLookAtOffset(const double& Vertical, const double& Horizontal);

    double Azimuth() const { return azimuth_; }
    double Elevation() const { return elevation_; }
    const Vector3D& LookAtPt() const { return lookAtPt_; }
    double LastMouseX() const { return lastMouseX_; }
    double LastMouseY() const { return lastMouseY_; }
    void SetCursor(Cursor C);

private:
    void ApplyLookAtOffset();

    Cursor cursor_;
    double lookAtOffsetVert_ = 0;
    double lookAtOffsetHorz_ = 0;
    double elevation_ = 0;
    double azimuth_ = 0;
    Vector3D camLocation_{};
    Vector3D lookAtPt_{};
    double lastMouseX_ = 0;
    double lastMouseY_ = 0;
};
