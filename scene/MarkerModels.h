#pragma once

#include <cstdint>

// The solid models that show cameras and lights in the viewports. Each builder makes a new
// father-less engine group (drawn, never saved) of fixed polygons around the model's own origin,
// in model units, and returns its handle; the marker tables place, turn and scale it. Every
// polygon's points run clockwise seen from outside, so its front faces out.

// A grey box with a blue lens opening towards +x. Group "CameraGrp", faces "CameraGrp_Face".
int32_t CreateCameraModel();
// A yellow octahedron. Group "LightGrp", faces "LightGrp_Face".
int32_t BuildOmniLightGrp();
// A hexagonal prism along x, white cap at -x, black cap at +x. Group "LightGrp".
int32_t BuildDirectionalLightGrp();

// Appends one fully described point to the polygon. A colour component outside 0 to 255
// raises error 6 before anything reaches the engine.
void AddModelPoint(int32_t polygon, double x, double y, double z, double bitmapX, double bitmapY,
                   double brightness, int32_t red, int32_t green, int32_t blue, double normalX,
                   double normalY, double normalZ);
