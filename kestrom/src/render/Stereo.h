#pragma once

#include <cstdint>

namespace kestrom {

class Surface;
struct Camera;

// Renders the camera's picture into the surface: one render, or with a stereoscopic mode on, one
// render per eye joined into the surface's picture, then the layers and the mark over it.
void RenderPicture(Surface& surface, const Camera& camera);
bool StereoOn();
// The mode's name, "" for none.
const char* StereoModeName(int32_t mode);

} // namespace kestrom
