/*
 * Passes each segment to DrawEdge2D with the context last set.
 */
#include "scene/myLine.h"

#include "scene/DrawLine.h"

std::unique_ptr<myLine> OverlayLine;

void myLine::Draw(const Vector3D& from, const Vector3D& to) {
    if (dc_)
        DrawEdge2D(from, to, *dc_);
}
