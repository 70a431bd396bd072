#pragma once

#include "math/Maths.h"
#include "undo/ExactPositions.h"
#include "undo/RotationLog.h"
#include "undo/StoredNormals.h"

#include <array>
#include <cstdint>
#include <optional>

// What the numeric transform dialog does to the selection, without its window: the values it
// remembers from opening to closing and the moves, turns and scalings its pages apply at once.
// The edit mode comes from the TransformHost; each apply repaints all viewports. Closing turns
// everything applied since the opening into one undo entry.
//
// The dialog's form object keeps one of these from one opening to the next, as the fields of
// the form were kept.
class TransformParameters {
public:
    // The reference location of the selection, by edit mode and kind: the selected points' or
    // polygons' centre, a group's centre of mass, a camera's or light's location, the selected
    // track points' centre or a track's centre, the centre of a multiple selection.
    static Vector3D ReferenceLocation();

    // Opening in each mode. Move: AbsLoc, IniLoc and FnlLoc become the reference location.
    // Scale: IniDim is measured and both products start at (1, 1, 1). Every opening starts with
    // the products at (1, 1, 1) and keeps the positions of what the dialog may change, which the
    // Undo of its entry writes back.
    void SetupMove();
    void SetupRotate();
    void SetupScale();

    // Each apply first asks whether the world's coordinates hold the selection's shape where the
    // values put it (ShapeLimit); when they do not, it changes nothing and returns false.
    //
    // Moves the selection so that its reference location becomes AbsLoc; FnlLoc := AbsLoc. A
    // refused move puts AbsLoc back to the reference location.
    bool ValidateMove();
    // Turns the selection by the angles given, X then Y then Z (an absent angle turns nothing
    // about its axis), logging each non-zero angle as soon as it is applied.
    bool ValidateRotate(const std::array<std::optional<double>, 3>& angles);
    // Scales the selection by the three factors (0 replaced by one millionth), measures FnlDim
    // and multiplies both products; scales nothing when a factor is absent.
    bool ValidateScale(const std::array<std::optional<double>, 3>& factors);

    // Closing with ToolMode toolMode: pushes one entry for everything applied since the opening,
    // or none when nothing changed; empties the rotation log in every case. A failure while
    // recording is reported and pushes nothing.
    void RecordClose(int32_t toolMode);

    Vector3D AbsLoc{};
    Vector3D IniLoc{};
    Vector3D FnlLoc{};
    Vector3D IniDim{};
    Vector3D FnlDim{};
    RotationLog Rotations;
    Vector3D SubObjScaleChng{1, 1, 1};
    Vector3D TrkPtsScaleChng{1, 1, 1};

private:
    void PushCloseEntry(int32_t toolMode);

    // The scaled groups' normals at the opening, for the scaling's undo entry.
    StoredNormals normalsBefore_;
    // What the dialog may change, as it was at the opening.
    ExactPositions positionsBefore_;
};
