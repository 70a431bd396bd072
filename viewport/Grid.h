#pragma once

#include "math/Maths.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

// One viewport's construction grid: a square lattice in the coordinate plane that faces the
// view (x = 0 or y = 0 for views along those axes, else the ground z = 0), spaced by the
// smallest power of ten above the visible extent over the density. Draws into the picture
// being painted, snaps picked points to its lattice and reports both in the status bar.
class Grid {
public:
    Grid();

    // Hides the grid: no lines, no snapping.
    bool GridOff = false;
    bool SnapOff = false;
    // The viewport, and its camera, the grid belongs to.
    int32_t myIndx = 0;
    // The visible extent is divided by this before rounding up to a power of ten.
    int32_t LineDensity = 40;

    void Initialize(int32_t index);
    // Draws the lattice for viewport index's camera into the picture being painted;
    // showSnapMarker lets it mark the last snapped point.
    void Draw(int16_t index, bool showSnapMarker);
    // Flips GridOff and repaints the grid's viewport.
    void ToggleVisibility();
    void ToggleSnap();
    // The point of the grid plane under pixel (x, y) of the current camera's window, snapped to
    // the lattice when near enough; the coordinate across the plane keeps result's value.
    void Snap(int32_t x, int32_t y, Vector3D& result);

    double GridSize() const { return gridSize_; }
    // The status bar's third panel names the spacing of the last drawing, in the interface
    // language: "Grid Size = 10".
    void ShowGridSize() const;
    const Vector3D& GridCentre() const { return gridCentre_; }
    // 0 the ground z = 0, 1 the plane x = 0, 2 the plane y = 0.
    int32_t GridPlane() const { return gridPlane_; }
    const Vector3D& SnapPoint() const { return snapPoint_; }
    bool SnapValid() const { return snapValid_; }

    // The smallest power of ten from 1 up that is above size, at most 10^10.
    static double RoundUpToPowerOf10(double size);
    // The status text of a snapped point: "[ x, y, z ]" with at most decimals decimals.
    static QString SnapCoordinatesText(const Vector3D& p, int32_t decimals);

private:
    void DrawGridLine(const Vector3D& p1, const Vector3D& p2) const;
    void DrawSnapMarker() const;
    void ShowSnapCoordinates(const Vector3D& p) const;

    double gridSize_ = 0;
    Vector3D gridCentre_{};
    int32_t gridPlane_ = 0;
    Vector3D snapPoint_{};
    bool snapValid_ = false;
};

// One grid per viewport, indexed like the viewports; the main window creates and releases them.
extern std::array<std::unique_ptr<Grid>, 4> ViewportGrids;
