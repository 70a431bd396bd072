#pragma once

#include "math/Maths.h"

struct WorkspaceEditMode;

// Whether the world's coordinates can hold the shape of what a move, turn or scaling of the
// selection changes. A coordinate is a double: the farther from the origin, the coarser the
// spacing of the values it can take. A result is held when, at its largest coordinate, that
// spacing stays below a millionth of the size of the shape (the edited group's for points and
// polygons, the track's for track points, else the extent of what moves), or when it is no
// coarser than it already was there; never when a coordinate is not finite. A camera or light
// alone has no shape to lose. Measured once, when made, for the checks of one change.
class ShapeLimit {
public:
    explicit ShapeLimit(const WorkspaceEditMode& mode);

    bool HoldsMove(const Vector3D& offset) const;
    // Any turns about pivot.
    bool HoldsTurn(const Vector3D& pivot) const;
    // A scaling by factors about pivot.
    bool HoldsScale(const Vector3D& pivot, const Vector3D& factors) const;

    // The points turns and scalings of the edited selection are made about: the selected points'
    // or polygons' centre, a group's rotate reference point (turns) or its centre (scalings), a
    // multiple selection's centre, a camera's or light's location, the track's centre or the
    // selected track points' centre.
    static Vector3D TurnPivot(const WorkspaceEditMode& mode);
    static Vector3D ScalePivot(const WorkspaceEditMode& mode);

private:
    // Whether what moves, ending within lo to hi with a shape of size, is held.
    bool Holds(const Vector3D& lo, const Vector3D& hi, double size) const;
    void Take(const Vector3D& p);

    Vector3D lo_{};
    Vector3D hi_{};
    bool any_ = false;
    double size_ = 0;
};
