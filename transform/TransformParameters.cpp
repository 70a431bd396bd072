/*
 * Applies numeric moves, turns and scalings to the current selection and folds them into one undo
 * entry. A Setup call keeps the starting positions and resets the running totals; the Validate
 * calls change the scene at once and update FnlLoc, the rotation log or the scale products;
 * RecordClose compares those with the starting values and pushes an entry. The edit mode and the
 * selected kind are read afresh in each step, so both have to stay the same from Setup to
 * RecordClose. Setup has to come first, because the undo entry writes back the positions it kept.
 */
#include "transform/TransformParameters.h"

#include "app/ErrorHandling.h"
#include "engine/Qor.h"
#include "scene/BoundingBox.h"
#include "scene/CameraGrp.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/LightGrp.h"
#include "scene/MultipleSelection.h"
#include "scene/PolygonHelpers.h"
#include "scene/ScaleSelected.h"
#include "scene/SceneHub.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "scene/TrackHelpers.h"
#include "scene/WorkspaceEditMode.h"
#include "transform/EditTarget.h"
#include "transform/SelectionEdits.h"
#include "transform/ShapeLimit.h"
#include "transform/TransformHost.h"
#include "undo/ActionMove.h"
#include "undo/ActionMoveGrpPoints.h"
#include "undo/ActionMoveGrpPols.h"
#include "undo/ActionMoveTrkPts.h"
#include "undo/ActionRotate.h"
#include "undo/ActionRotateGrpPoints.h"
#include "undo/ActionRotateGrpPols.h"
#include "undo/ActionRotateTrkPts.h"
#include "undo/ActionScale.h"
#include "undo/ActionScaleGrpPoints.h"
#include "undo/ActionScaleGrpPols.h"
#include "undo/ActionScaleTrkPts.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <algorithm>

namespace {

const QString kForm = QStringLiteral("frmTransformParameters");
// Used in place of a factor of 0, which would flatten an axis so that no later factor could open
// it again.
constexpr double kSmallestFactor = 1E-06;

EditTarget CurrentTarget() {
    return EditTargetOf(RequireTransformHost().EditMode(), Sel().SelectedEntityType());
}

// What a step of the dialog moved. Points and polygons moved step by step keep their welded
// entries until the dialog records them: the entry the dialog makes then gives them back.
Selection::Moved MovedBy(EditTarget target) {
    // Whole entities fall to the default, since the points and polygons of a group move along with
    // it.
    switch (target) {
    case EditTarget::Points:
        return Selection::Moved::Points;
    case EditTarget::Polygons:
        return Selection::Moved::Polygons;
    default:
        return Selection::Moved::GroupParts;
    }
}

bool IsEntityKind(int32_t kind) {
    return kind == EntityGroup || kind == EntityCamera || kind == EntityTrack || kind == EntityLight ||
           kind == EntityMultiple;
}

} // namespace

Vector3D TransformParameters::ReferenceLocation() {
    Vector3D loc{};
    // Points, polygons and track points being edited come before the entity that holds them, so
    // with polygons selected in a group the result is their centre and not the group's centre of
    // mass. A kind that neither switch knows gives the zero vector.
    switch (CurrentTarget()) {
    case EditTarget::Points:
        return Sel().SelPtsAvgCenter();
    case EditTarget::Polygons:
        return Sel().SelPolsAvgCenter();
    case EditTarget::TrackPoints:
        return Sel().SelTrackPtsAvgCenter();
    default:
        break;
    }
    switch (Sel().SelectedEntityType()) {
    case EntityGroup:
        QOR_group_get_center_of_mass(Sel().SelectedEntity(), loc.data());
        break;
    case EntityCamera:
        QOR_camera_get_location1(Sel().SelectedEntity(), loc.data());
        break;
    case EntityLight:
        QOR_light_get_location(Sel().SelectedEntity(), loc.data());
        break;
    case EntityTrack:
        GetTrackCenter(Sel().SelectedEntity(), loc);
        break;
    case EntityMultiple:
        loc = Sel().SelObjsAvgCenter();
        break;
    default:
        break;
    }
    return loc;
}

void TransformParameters::SetupMove() {
    SubObjScaleChng = TrkPtsScaleChng = {1, 1, 1};
    TraceFailuresOf(kForm, "SetupMoveTransInitialValues", [&] {
        positionsBefore_ = PositionsOfSelection(RequireTransformHost().EditMode());
        AbsLoc = ReferenceLocation();
        // IniLoc stays as the start for the undo entry while FnlLoc follows the applied moves;
        // being equal here, they make a close without a move record nothing.
        IniLoc = FnlLoc = AbsLoc;
    });
}

void TransformParameters::SetupRotate() {
    SubObjScaleChng = TrkPtsScaleChng = {1, 1, 1};
    // The log has to hold just this opening's turns, since the undo entry is built from it.
    Rotations.Clear();
    TraceFailuresOf(kForm, "SetupRotateTransInitialValues",
                    [&] { positionsBefore_ = PositionsOfSelection(RequireTransformHost().EditMode()); });
}

void TransformParameters::SetupScale() {
    SubObjScaleChng = TrkPtsScaleChng = {1, 1, 1};
    TraceFailuresOf(kForm, "SetupScaleTransInitialValues", [&] {
        positionsBefore_ = PositionsOfSelection(RequireTransformHost().EditMode());
        const EditTarget target = CurrentTarget();
        // Emptied before the test, so that points and polygons, which are given none here, don't
        // keep the normals of an earlier scaling.
        normalsBefore_ = {};
        if (target != EditTarget::Points && target != EditTarget::Polygons) {
            IniDim = ScaledObjectSize();
            normalsBefore_ = StoredNormalsOf(Sel().SelectedEntityType(), Sel().SelectedEntity());
        }
    });
}

bool TransformParameters::ValidateMove() {
    bool held = true;
    TraceFailuresOf(kForm, "ValidateMove", [&] {
        Vector3D offset{};
        const Vector3D reference = ReferenceLocation();
        // The distance is measured from where the selection is now, not from IniLoc, so repeated
        // applies don't add up: with the reference at x = 2, a typed 5 moves it by 3, and applying
        // 5 again moves it by 0.
        VectorFromTo(reference, AbsLoc, offset);
        const EditTarget target = CurrentTarget();
        const WorkspaceEditMode mode = RequireTransformHost().EditMode();
        // Asked before anything is moved, so a refusal leaves the scene as it was and has just
        // AbsLoc to put back.
        if (!ShapeLimit(mode).HoldsMove(offset)) {
            held = false;
            AbsLoc = reference;
            return;
        }
        MoveSelectionBy(offset, mode);
        if (target == EditTarget::Points || target == EditTarget::Polygons)
            ValidateGroupPolygons(Sel().SelectedEntity());
        if (target != EditTarget::TrackPoints) {
            Sel().WorldMoved(MovedBy(target));
            // A multiple selection also has members and a centre of its own to bring up to date;
            // the centre is set to AbsLoc as typed and not worked out again from the moved
            // members.
            if (Sel().SelectedEntityType() == EntityMultiple) {
                Sel().WorldMoved(Selection::Moved::Members);
                Sel().PlaceSelObjsAvgCenter(AbsLoc);
            }
        }
        // Reached once the move has gone through, so a refusal or an exception leaves FnlLoc at
        // the last location that was applied.
        FnlLoc = AbsLoc;
        GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
    });
    return held;
}

// An absent angle and a zero angle differ. With {none, 90, 0} on an entity X is skipped, Y turns
// and is logged, and Z gets an empty turn that isn't logged; on points or polygons Z isn't turned
// either. The order of the axes has to be kept, as turns about different axes don't commute.
bool TransformParameters::ValidateRotate(const std::array<std::optional<double>, 3>& angles) {
    bool held = true;
    TraceFailuresOf(kForm, "ValidateRotate", [&] {
        const WorkspaceEditMode mode = RequireTransformHost().EditMode();
        const EditTarget target = EditTargetOf(mode, Sel().SelectedEntityType());
        const bool subObjects = target == EditTarget::Points || target == EditTarget::Polygons;
        // Turns about one pivot keep every point within the same reach of it, in any order.
        const bool turns = std::any_of(angles.begin(), angles.end(),
                                       [](const std::optional<double>& a) { return a && *a != 0; });
        // One test covers the three turns and stands before the loop, so a refusal can't leave the
        // selection turned about some axes and not others.
        if (turns && !ShapeLimit(mode).HoldsTurn(ShapeLimit::TurnPivot(mode))) {
            held = false;
            return;
        }
        for (int32_t axis = 0; axis < 3; ++axis) {
            const std::optional<double>& angle = angles[static_cast<std::size_t>(axis)];
            if (!angle)
                continue;
            // A zero angle turns nothing; entities still get their (empty) turn.
            if (*angle != 0 || !subObjects)
                TurnSelection(axis, *angle, mode);
            if (!subObjects)
                Sel().WorldMoved(Selection::Moved::GroupParts);
            if (Sel().SelectedEntityType() == EntityMultiple && target == EditTarget::Entity)
                Sel().WorldMoved(Selection::Moved::Members);
            // Logged as soon as it is made, so a later failure leaves it undoable.
            if (*angle != 0)
                Rotations.AddRotation(*angle, axis);
        }
        if (subObjects) {
            if (target == EditTarget::Points)
                ValidateGroupPolygons(Sel().SelectedEntity());
            Sel().WorldMoved(MovedBy(target));
        }
        if (target == EditTarget::TrackPoints)
            Sel().WorldMoved(Selection::Moved::Track);
        GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
    });
    return held;
}

bool TransformParameters::ValidateScale(const std::array<std::optional<double>, 3>& factors) {
    bool held = true;
    TraceFailuresOf(kForm, "ValidateScale", [&] {
        // An absent factor ends the apply before anything changes, and the result is still true,
        // since false is kept for a refusal by the limit.
        for (const std::optional<double>& f : factors)
            if (!f)
                return;
        Vector3D scale{};
        // A typed 0 is replaced before the limit test, so the value tested is also the one applied
        // and multiplied into the products: (2, 0, 1) becomes (2, 0.000001, 1).
        for (int k = 0; k < 3; ++k)
            scale[k] = *factors[static_cast<std::size_t>(k)] == 0 ? kSmallestFactor
                                                                  : *factors[static_cast<std::size_t>(k)];
        const WorkspaceEditMode mode = RequireTransformHost().EditMode();
        const EditTarget target = EditTargetOf(mode, Sel().SelectedEntityType());
        if (!ShapeLimit(mode).HoldsScale(ShapeLimit::ScalePivot(mode), scale)) {
            held = false;
            return;
        }
        ScaleSelected(scale, mode);
        Sel().WorldMoved(MovedBy(target));
        if (target != EditTarget::Points && target != EditTarget::Polygons) {
            if (Sel().SelectedEntityType() == EntityMultiple)
                Sel().WorldMoved(Selection::Moved::Members);
            // A multiple selection is measured on its first group, as at the opening.
            FnlDim = ScaledObjectSize();
        }
        // Successive scalings multiply, so 2 and then 3 leave 6 on an axis, while 2 and then 0.5
        // come back to 1 and leave nothing to record. This follows the scaling, so one that throws
        // isn't counted.
        MultiplyInto(SubObjScaleChng, scale);
        MultiplyInto(TrkPtsScaleChng, scale);
        GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
    });
    return held;
}

void TransformParameters::RecordClose(int32_t toolMode) {
    try {
        PushCloseEntry(toolMode);
    } catch (...) {
        TraceAndReportError(kForm, QStringLiteral("Form_Unload"));
    }
    // Runs after a failure too, so turns that couldn't be recorded don't reach a later entry.
    Rotations.Clear();
}

// toolMode is 1 for a move, 2 for a turn and 3 for a scaling; another value records nothing. The
// edit target is looked at first, and each pair of target and mode fills a record type of its own.
// The entry is pushed at the very end, so an exception while it is being filled leaves the undo
// stack as it was.
void TransformParameters::PushCloseEntry(int32_t toolMode) {
    const EditTarget target = CurrentTarget();
    const bool unscaled = SubObjScaleChng == Vector3D{1, 1, 1};
    std::shared_ptr<ActionUndoRedo> entry;
    switch (target) {
    case EditTarget::Points:
        if (toolMode == 1 && !IsSameVector(FnlLoc, IniLoc)) {
            entry = NewUndoEntry(ActionCode::MoveGrpPoints);
            entry->Record<ActionMoveGrpPoints>()->SetMovedPtsToCurrSelPts();
            entry->Record<ActionMoveGrpPoints>()->SetFrmLoc(IniLoc);
            entry->Record<ActionMoveGrpPoints>()->SetToLoc(FnlLoc);
        } else if (toolMode == 2 && Rotations.NumOfRotations() > 0) {
            entry = NewUndoEntry(ActionCode::RotateGrpPoints);
            entry->Record<ActionRotateGrpPoints>()->SetRotatedPtsParentGrp(Sel().SelectedEntity());
            entry->Record<ActionRotateGrpPoints>()->SetRotatedPtsToCurrSelPts();
            // Copies the logged turns as pairs of angle and axis number, so an angle of 90 about Y
            // arrives as (90, 1).
            Rotations.ReplayRedo(
                [&](double a, int32_t x) { entry->Record<ActionRotateGrpPoints>()->AddRotation(a, x); });
        } else if (toolMode == 3 && !unscaled) {
            entry = NewUndoEntry(ActionCode::ScaleGrpPoints);
            entry->Record<ActionScaleGrpPoints>()->SetScaledPtsToCurrSelPts();
            entry->Record<ActionScaleGrpPoints>()->SetScaleChng(SubObjScaleChng);
        }
        break;
    case EditTarget::Polygons:
        // Unlike the other moves, this one isn't judged by FnlLoc. The entry takes the welded
        // points first, then the selection is told that the polygons moved, and the centre read
        // after that is compared with IniLoc and stored as the end location.
        if (toolMode == 1) {
            entry = NewUndoEntry(ActionCode::MoveGrpPols);
            entry->Record<ActionMoveGrpPols>()->SetMovedWeldedPtsToCurrWeldedPts();
            entry->Record<ActionMoveGrpPols>()->SetFrmLoc(IniLoc);
            Sel().WorldMoved(Selection::Moved::Polygons);
            // Returning here drops the filled entry unpushed, as there is no net move.
            if (IsSameVector(Sel().SelPolsAvgCenter(), IniLoc))
                return;
            entry->Record<ActionMoveGrpPols>()->SetToLoc(Sel().SelPolsAvgCenter());
        } else if (toolMode == 2 && Rotations.NumOfRotations() > 0) {
            entry = NewUndoEntry(ActionCode::RotateGrpPols);
            entry->Record<ActionRotateGrpPols>()->SetRotatedPolsParentGrp(Sel().SelectedEntity());
            entry->Record<ActionRotateGrpPols>()->SetRotatedWeldedPtsToCurrWeldedPts();
            Rotations.ReplayRedo(
                [&](double a, int32_t x) { entry->Record<ActionRotateGrpPols>()->AddRotation(a, x); });
        } else if (toolMode == 3 && !unscaled) {
            entry = NewUndoEntry(ActionCode::ScaleGrpPols);
            entry->Record<ActionScaleGrpPols>()->SetScaledWeldedPtsToCurrWeldedPts();
            entry->Record<ActionScaleGrpPols>()->SetScaleChng(SubObjScaleChng);
        }
        break;
    case EditTarget::TrackPoints:
        if (toolMode == 1 && !IsSameVector(FnlLoc, IniLoc)) {
            entry = NewUndoEntry(ActionCode::MoveTrkPts);
            entry->Record<ActionMoveTrkPts>()->SetMovedTrkPtsToCurrSelTrkPts();
            entry->Record<ActionMoveTrkPts>()->SetFrmLoc(IniLoc);
            entry->Record<ActionMoveTrkPts>()->SetToLoc(FnlLoc);
        } else if (toolMode == 2 && Rotations.NumOfRotations() > 0) {
            entry = NewUndoEntry(ActionCode::RotateTrkPts);
            entry->Record<ActionRotateTrkPts>()->SetRotatedTrkPtsToCurrSelTrkPts();
            Rotations.ReplayRedo(
                [&](double a, int32_t x) { entry->Record<ActionRotateTrkPts>()->AddRotation(a, x); });
        } else if (toolMode == 3 && TrkPtsScaleChng != Vector3D{1, 1, 1}) {
            entry = NewUndoEntry(ActionCode::ScaleTrkPts);
            entry->Record<ActionScaleTrkPts>()->SetScaledTrkPtsToCurrSelPts();
            entry->Record<ActionScaleTrkPts>()->SetScaleChng(TrkPtsScaleChng);
        }
        break;
    default:
        if (!IsEntityKind(Sel().SelectedEntityType()))
            return;
        if (toolMode == 1 && !IsSameVector(FnlLoc, IniLoc)) {
            entry = NewUndoEntry(ActionCode::Move);
            entry->Record<ActionMove>()->SetMovedEntity(Sel().SelectedEntityType(), Sel().SelectedEntity());
            entry->Record<ActionMove>()->SetFrmLoc(IniLoc);
            entry->Record<ActionMove>()->SetToLoc(FnlLoc);
        } else if (toolMode == 2 && Rotations.NumOfRotations() > 0) {
            entry = NewUndoEntry(ActionCode::Rotate);
            entry->Record<ActionRotate>()->SetRotatedEntity(Sel().SelectedEntityType(),
                                                            Sel().SelectedEntity());
            Rotations.ReplayRedo(
                [&](double a, int32_t x) { entry->Record<ActionRotate>()->AddRotation(a, x); });
        } else if (toolMode == 3 && !unscaled) {
            entry = NewUndoEntry(ActionCode::ScaleObj);
            entry->Record<ActionScale>()->SetScaledEntity(Sel().SelectedEntityType(), Sel().SelectedEntity());
            entry->Record<ActionScale>()->SetIniDim(IniDim);
            entry->Record<ActionScale>()->SetFnlDim(FnlDim);
            // The signed factors, which alone take back a negative one.
            entry->Record<ActionScale>()->SetScaleChng(SubObjScaleChng);
            entry->Record<ActionScale>()->SetNormalsBefore(normalsBefore_);
        }
        break;
    }
    if (!entry)
        return;
    // Attached whichever branch made the entry, and before the push, so that the entry is complete
    // when it reaches the undo stack.
    entry->KeepPositionsBefore(positionsBefore_);
    PushUndoEntry(entry);
}
