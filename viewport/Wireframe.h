#pragma once

#include <memory>

// Stand-in for the overlay wireframe drawer.
class Wireframe {};

extern std::unique_ptr<Wireframe> OverlayWireframe;
