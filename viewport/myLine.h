#pragma once

#include <memory>

// Stand-in for the overlay line drawer.
class myLine {};

extern std::unique_ptr<myLine> OverlayLine;
