/*
 * Draws three axis handles at the selection's pivot and turns mouse drags on them into moves,
 * turns and scalings that can be undone. Draw has to run first, because it stores the pivot, the
 * handle length and the screen positions that the hover test and the drag steps read. MouseMove
 * picks the handle and, during a drag, calls DragStep, which applies the pointer's travel along
 * the handle at once. Moves and whole-object scalings push their undo entry at mouse-down and
 * complete it at mouse-up; turns and part scalings add up totals and push theirs at mouse-up. Both
 * kinds hand over the positions captured at mouse-down.
 */
#include "transform/TransformGizmo.h"

#include "app/AppWideValues.h"
#include "app/AsyncKeyState.h"
#include "app/LocaleResources.h"
#include "app/Preferences.h"
#include "app/StatusLine.h"
#include "engine/Qor.h"
#include "scene/BoundingBox.h"
#include "scene/CameraGrp.h"
#include "scene/DeviceContext.h"
#include "scene/Document.h"
#include "scene/EngineProjection.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/LightGrp.h"
#include "scene/MultipleSelection.h"
#include "scene/OverlayPens.h"
#include "scene/PolygonHelpers.h"
#include "scene/ScaleSelected.h"
#include "scene/SceneHub.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "scene/SelectionTransforms.h"
#include "scene/TrackHelpers.h"
#include "scene/WeldedPoints.h"
#include "scene/myLine.h"
#include "transform/EditTarget.h"
#include "transform/SelectionEdits.h"
#include "transform/TransformHost.h"
#include "transform/TransformNumbers.h"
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

#include <QColor>
#include <QPen>
#include <cmath>
#include <utility>

namespace {

constexpr int32_t kNoAxis = 4;
constexpr int32_t kAllAxes = 3;
// Compared for equality with the button mask, so left held together with another button (1 + 2 =
// 3) does not count as a left drag.
constexpr int16_t kLeft = 1;
constexpr int32_t kCamTrackBkgTab = 2;
constexpr double kPi = 3.14159265358979;
constexpr double kHoverTolerance = 0.2;
// Pixels from a screen edge at which a Rotate or Scale drag wraps the cursor round.
constexpr int kWrapMargin = 10;

enum Tool : int32_t { MoveTool = 1, RotateTool = 2, ScaleTool = 3 };

// A held key is reported through the sign bit, so the test is for a negative state; a positive
// non-zero state does not count as held.
bool HeldKey(int32_t key) {
    return GetAsyncKeyState(key) < 0;
}

bool IsTransformTool(int32_t mode) {
    return mode == MoveTool || mode == RotateTool || mode == ScaleTool;
}

bool IsEntityKind(int32_t kind) {
    return kind == EntityGroup || kind == EntityCamera || kind == EntityTrack || kind == EntityLight ||
           kind == EntityMultiple;
}

// Groups, tracks and multiple selections are scaled as wholes; cameras and lights are not.
bool IsScalableKind(int32_t kind) {
    return kind == EntityGroup || kind == EntityTrack || kind == EntityMultiple;
}

// Points, polygons and track points; texture editing acts on the group like object editing.
bool IsSubObjectTarget(EditTarget target) {
    return target == EditTarget::Points || target == EditTarget::Polygons ||
           target == EditTarget::TrackPoints;
}

// Worked out afresh at each call from the host's edit mode and the selected kind, so nothing here
// remembers the target a drag began with.
EditTarget CurrentTarget() {
    return EditTargetOf(RequireTransformHost().EditMode(), Sel().SelectedEntityType());
}

PixelPoint2D Rounded(float x, float y) {
    return {CLng(x), CLng(y)};
}

// Takes the pen from the shared overlay table when the table reaches that index, else a plain pen
// of the given colour, 2 wide.
QPen HandlePen(const QColor& colour, std::size_t overlayPen) {
    return overlayPen < OverlayPens.size() ? OverlayPens[overlayPen] : QPen(colour, 2);
}

} // namespace

TransformGizmo::TransformGizmo() = default;
TransformGizmo::~TransformGizmo() = default;

// Handle 3, the uniform scale, has no tip of its own and gets (0, 0). DragStep then measures along
// the line from the pivot to the viewport's top left corner: travel towards that corner enlarges,
// travel away from it shrinks.
PixelPoint2D TransformGizmo::Tip2D(int32_t axis) const {
    switch (axis) {
    case 0:
        return xTip2D_;
    case 1:
        return yTip2D_;
    case 2:
        return zTip2D_;
    default:
        return {0, 0};
    }
}

// ---- Drawing ------------------------------------------------------------------------------

void TransformGizmo::Draw(int32_t entity, int32_t camera, int64_t window, DeviceContext* dc) {
    // The projections below name no camera, so the one to draw for has to be made current before
    // them.
    QOR_camera_set_current(camera, window);
    Vector3D unused{};
    Vector3D up{};
    // Just the up vector is wanted; the other two axes share one scratch vector.
    QOR_camera_get_axis_system(camera, unused.data(), unused.data(), up.data());

    switch (CurrentTarget()) {
    case EditTarget::Points:
        // The pivot is stored before the count is tested, so an empty selection can still change
        // origin3D_ while the screen positions stay as they were.
        origin3D_ = Sel().SelPtsAvgCenter();
        if (Sel().NumOfSelPts() == 0)
            return;
        break;
    case EditTarget::Polygons:
        origin3D_ = Sel().SelPolsAvgCenter();
        if (Sel().NumOfSelPols() == 0)
            return;
        break;
    case EditTarget::Texture:
        return;
    default: {
        // Object editing: the pivot depends on the kind of entity, and a kind not listed below
        // leaves without drawing.
        const WorkspaceEditMode mode = RequireTransformHost().EditMode();
        switch (Sel().SelectedEntityType()) {
        case EntityMultiple:
            origin3D_ = Sel().SelObjsAvgCenter();
            break;
        case EntityGroup:
            QOR_group_get_rotate_reference_point(entity, origin3D_.data());
            break;
        // Hidden cameras and lights get no gizmo: the viewports do not draw one for them.
        case EntityCamera:
            QOR_camera_get_location1(Sel().SelectedEntity(), origin3D_.data());
            break;
        case EntityLight:
            QOR_light_get_location(Sel().SelectedEntity(), origin3D_.data());
            break;
        case EntityTrack:
            // A track shows its gizmo at its own centre or at the centre of its selected points,
            // depending on the mode; in point mode with no point selected there is none.
            if (TrackModeShowsTrack(mode))
                origin3D_ = Sel().TrackCenter();
            else if (TrackModeShowsPoint(mode) && Sel().NumOfSelTrackPts() != 0)
                origin3D_ = Sel().SelTrackPtsAvgCenter();
            else
                return;
            break;
        default:
            return;
        }
    }
    }

    // K is half the height of the view at the pivot's distance, so the handles keep their size on
    // screen whatever the zoom and the distance.
    const double fov = QOR_camera_get_zoom(camera);
    Vector3D eye{};
    QOR_camera_get_location1(camera, eye.data());
    const double distance = QOR_math_get_distance(origin3D_.data(), eye.data());
    // The zoom is used as the full vertical opening angle in degrees, hence the half and the
    // conversion to radians.
    const double k = distance * std::tan(fov / 2 * kPi / 180);

    Vector3D probe{};
    // A second point, k above the pivot along the camera's up vector, shows whether the view has
    // any height on screen at that distance.
    for (int i = 0; i < 3; ++i)
        probe[i] = origin3D_[i] + k * up[i];
    PixelPoint2D origin2D{};
    PixelPoint2D probe2D{};
    // Both points must project before anything is stored below; a failure here leaves the previous
    // length and screen positions in use for hovering and dragging.
    if (EngineProjection::PointTo2D(origin3D_, origin2D) == -1 ||
        EngineProjection::PointTo2D(probe, probe2D) == -1)
        return;
    // A view without height gives no measure for the handles.
    if (origin2D[1] == probe2D[1])
        return;

    // Three tenths of half the view's height. At distance 10 with an angle of 60 degrees, k is 10
    // × tan 30° = 5.77 and the handles are 1.73 long in world units.
    axisLength_ = std::abs(0.3 * k);
    Vector3D tips[3] = {origin3D_, origin3D_, origin3D_};
    // The handles follow the world axes, so each tip differs from the pivot in one coordinate.
    for (int axis = 0; axis < 3; ++axis)
        tips[axis][static_cast<std::size_t>(axis)] += axisLength_;
    origin2D_ = origin2D;
    EngineProjection::PointTo2D(tips[0], xTip2D_);
    EngineProjection::PointTo2D(tips[1], yTip2D_);
    EngineProjection::PointTo2D(tips[2], zTip2D_);

    // The measuring is complete at this point, so a call without a device context still refreshes
    // what the mouse handling needs.
    if (!dc)
        return;
    const QPen pens[3] = {HandlePen(QColor(255, 0, 0), 4), HandlePen(QColor(0, 255, 0), 5),
                          HandlePen(QColor(0, 0, 255), 6)};
    const QPen hovered = HandlePen(QColor(255, 255, 0), 8);
    myLine line;
    line.SetDC(dc);
    // Selecting a pen returns the one it replaces; it is put back after the loop so that later
    // drawing on this context is unaffected.
    const QPen kept = dc->SelectPen(pens[0]);
    for (int axis = 0; axis < 3; ++axis) {
        // Values 3 and 4 match no axis here, so during a uniform scaling the three handles keep
        // their own colours.
        dc->SelectPen(axis == TransformationPossible ? hovered : pens[axis]);
        line.Draw(origin3D_, tips[axis]);
    }
    dc->SelectPen(kept);
}

// ---- Hover --------------------------------------------------------------------------------

bool TransformGizmo::IsPointNearAxis(const PixelPoint2D& origin, const PixelPoint2D& tip, double tol,
                                     const PixelPoint2D& pt) {
    // Converted to double first, so that the distances are not computed in whole pixels.
    const double mx = pt[0], my = pt[1];
    const double toOrigin = std::hypot(mx - origin[0], my - origin[1]);
    const double toTip = std::hypot(mx - tip[0], my - tip[1]);
    const double dx = static_cast<double>(tip[0]) - origin[0];
    const double dy = static_cast<double>(tip[1]) - origin[1];
    // The distances to both ends may add up to slightly more than the handle's length. For a
    // handle 100 pixels long and tol 0.2 the limit is about 100.2, which admits points up to about
    // 3 pixels aside at its middle but hardly any at its ends. If both ends coincide, the limit is
    // 2 × tol, which leaves just that pixel.
    return toOrigin + toTip <= std::sqrt(dx * dx + dy * dy + tol * tol) + tol;
}

bool TransformGizmo::IsPointNearAxis(int32_t axis, double tol, const PixelPoint2D& pt) const {
    return IsPointNearAxis(origin2D_, Tip2D(axis), tol, pt);
}

void TransformGizmo::UpdateTransformationPossible() {
    // The first hit ends the search, so near the pivot, where the handles meet, X wins over Y and
    // Y over Z.
    for (int32_t axis = 0; axis < 3; ++axis) {
        if (IsPointNearAxis(axis, kHoverTolerance, mousePt_)) {
            TransformationPossible = axis;
            // Shift is read at the moment of the hover test. MouseMove skips that test while the
            // left button alone is held, so pressing or releasing Shift then does not switch the
            // drag between one axis and all three.
            if (HeldKey(vkShift) && ToolMode == ScaleTool)
                TransformationPossible = kAllAxes;
            return;
        }
    }
    TransformationPossible = kNoAxis;
}

// The tool mode picks both the caption and the running total; with any other tool the panel keeps
// its text.
void TransformGizmo::UpdateStatusbarTransformParams() {
    int entry = 0;
    double value = 0;
    switch (ToolMode) {
    case MoveTool:
        entry = 165, value = distMoved_;
        break;
    case RotateTool:
        entry = 166, value = angleRotated_;
        break;
    case ScaleTool:
        entry = 167, value = scaleFactor_;
        break;
    default:
        return;
    }
    GetStatusLine().SetPanelText(5, gStr[static_cast<std::size_t>(entry)] + QStringLiteral(": ") +
                                        NumberText(RoundHalfEven(value, SignificantDecimals)));
}

void TransformGizmo::RefreshViewOrViews() {
    TransformHost& host = RequireTransformHost();
    // -1 asks for all the viewports. MouseUp relies on this: with Ctrl held it skips its own
    // general redraw.
    host.RequestRedraw(HeldKey(vkControl) ? -1 : host.FocusedViewport());
}

// ---- Mouse --------------------------------------------------------------------------------

void TransformGizmo::MouseMove(int16_t button, float x, float y) {
    // With nothing to transform, the call ends before the mouse position is stored, so neither the
    // hovered handle nor a drag advances.
    switch (CurrentTarget()) {
    case EditTarget::Points:
        if (Sel().NumOfSelPts() == 0)
            return;
        break;
    case EditTarget::Polygons:
        if (Sel().NumOfSelPols() == 0)
            return;
        break;
    case EditTarget::Texture:
        return;
    default:
        // Having no entity selected does not end the call: the hover test still runs on the
        // positions of the last drawing.
        if (Sel().SelectedEntityType() != EntityNone && !IsEntityKind(Sel().SelectedEntityType()))
            return;
        break;
    }
    mousePt_ = Rounded(x, y);
    // While the left button alone is held the dragged handle stays the one under the mouse.
    if (button != kLeft)
        UpdateTransformationPossible();
    // MouseDown sets dragging_ for any button, so DragStep checks the button again itself.
    if (dragging_)
        DragStep(button, x, y);
}

std::optional<QPoint> TransformGizmo::CursorWrap(const QPoint& c, const QRect& screen) {
    const int left = screen.left();
    const int top = screen.top();
    const int w = screen.width();
    const int h = screen.height();
    // The landing place lies one pixel inside the opposite margin, so the jump does not set off
    // another. On a screen 1080 high starting at 0, y = 1075 goes to 11, and y = 5 goes to 1069,
    // just short of the 1070 limit. The vertical edges of travel come first, so in a corner y
    // wraps before x.
    if (c.y() >= top + h - kWrapMargin)
        return QPoint(c.x(), top + kWrapMargin + 1);
    if (c.y() <= top + kWrapMargin)
        return QPoint(c.x(), top + h - kWrapMargin - 1);
    if (c.x() >= left + w - kWrapMargin)
        return QPoint(left + kWrapMargin + 1, c.y());
    if (c.x() <= left + kWrapMargin)
        return QPoint(left + w - kWrapMargin - 1, c.y());
    return std::nullopt;
}

double TransformGizmo::StepLength(const PixelPoint2D& foot, const PixelPoint2D& prev,
                                  const PixelPoint2D& origin, const PixelPoint2D& tip, double axisLength,
                                  double sensitivity) {
    const double dx = static_cast<double>(foot[0]) - prev[0];
    const double dy = static_cast<double>(foot[1]) - prev[1];
    // Pixels travelled times the handle's world length, divided by the sensitivity: 30 pixels with
    // a length of 2 and a sensitivity of 100 give 0.6. The handle's length on screen does not
    // enter, so a foreshortened handle gives the same step for the same travel.
    double d = CheckedDivide(std::sqrt(dx * dx + dy * dy) * axisLength, sensitivity);
    // Backwards when the foot moved from the tip's side towards the pivot's.
    const float vx = static_cast<float>(tip[0] - origin[0]);
    const float vy = static_cast<float>(tip[1] - origin[1]);
    const float mx = static_cast<float>(prev[0] - foot[0]);
    const float my = static_cast<float>(prev[1] - foot[1]);
    // The second vector points from the new foot back to the previous one, so a positive dot
    // product means backward travel. With the tip at +50 and the foot going from 20 to 30, it is
    // 50 × -10 = -500, and the step stays positive.
    if (vx * mx + vy * my > 0)
        d = -d;
    return d;
}

void TransformGizmo::DragStep(int16_t button, float, float) {
    // Both the key state now and the event's button must say left, so a move event handled after
    // the button was released applies no step.
    if (!HeldKey(vkLButton) || button != kLeft || TransformationPossible == kNoAxis)
        return;
    TransformHost& host = RequireTransformHost();
    // The pointer is read from the screen, where a wrap may have put it since the event.
    const QPoint c = host.CursorPos();
    const QPoint r0 = host.ViewportScreenOrigin(host.FocusedViewport());
    if (ToolMode == RotateTool || ToolMode == ScaleTool) {
        // A step that wraps the cursor changes nothing in the selection. Clearing the previous
        // foot makes the next step just store a new one, so the jump across the screen is not
        // taken for travel.
        if (const std::optional<QPoint> to = CursorWrap(c, host.ScreenGeometry())) {
            host.SetCursorPos(*to);
            prevDragPt_ = {0, 0};
            return;
        }
    }
    // From screen to viewport pixels, the system in which Draw stored the pivot and the tips.
    const PixelPoint2D p{c.x() - r0.x(), c.y() - r0.y()};
    const PixelPoint2D tip = Tip2D(TransformationPossible);
    PixelPoint2D foot{};
    // Reduces the pointer to its foot on the handle's line, so travel square to the handle has no
    // effect.
    NearestPointOnLine2D(p, origin2D_, tip, foot);
    // (0, 0) stands for no previous foot, as after a mouse-down or a wrap; the first step then has
    // nothing to measure from and just stores its foot.
    if (prevDragPt_ != PixelPoint2D{0, 0} && foot != prevDragPt_) {
        const double d =
            StepLength(foot, prevDragPt_, origin2D_, tip, axisLength_, TransformGizmoSensitivity);
        double amount = 0;
        switch (ToolMode) {
        case MoveTool:
            MoveSelection(d);
            break;
        case RotateTool:
            // Dividing by the handle's length cancels it again, so a turn depends on pixels and
            // sensitivity and not on the zoom. 30 pixels at a sensitivity of 100 give 0.3, which
            // Rotate makes 9 degrees.
            amount = CheckedDivide(d, axisLength_);
            Rotate(amount);
            break;
        case ScaleTool:
            // Free of the zoom in the same way: 30 pixels at a sensitivity of 100 give 0.6, which
            // ChangeScale divides by 40 for a factor of 1.015.
            amount = CheckedDivide(2 * d, axisLength_);
            ChangeScale(amount);
            break;
        default:
            break;
        }
        // Only the box follows each step: the part centres stay the drag's until it ends.
        if (Sel().SelectedEntityType() == EntityGroup)
            Sel().MeasureSelBoundingBox(Sel().SelectedEntity());
        // A turn or a scaling keeps its pivot for the drag and after it: the set's centre, taken
        // from the groups' reference points, which a set's turn leaves in place, and the turned or
        // scaled cameras' and lights' places, would wander from step to step, and the drag's one
        // record, undone about one centre, could not take it back exactly.
        if (Sel().SelectedEntityType() == EntityMultiple)
            Sel().WorldMoved(ToolMode == MoveTool ? Selection::Moved::MembersAndCentre
                                                  : Selection::Moved::Members);
        // The validation walks every polygon of the group: once at mouse-up, not at every step.
        const EditTarget target = CurrentTarget();
        if (target == EditTarget::Points || target == EditTarget::Polygons)
            pointsMoved_ = true;
        RefreshViewOrViews();
    }
    // Stored even when no step was applied, so the next event measures from here.
    prevDragPt_ = foot;
}

// Any button starts the dragging state and drops a leftover entry, but the totals and the undo
// record below are for the left button alone.
void TransformGizmo::MouseDown(int16_t button, float, float) {
    prevDragPt_ = {0, 0};
    dragging_ = true;
    pointsMoved_ = false;
    dragEntry_.reset();
    if (button != kLeft)
        return;
    distMoved_ = 0;
    GetStatusLine().SetPanelText(5, QString());
    scaleFactor_ = 1;
    objScaleChng_ = {1, 1, 1};
    if (TransformationPossible == kNoAxis)
        return;
    // Has to be captured before the first step changes the selection, since Undo writes these
    // positions back.
    if (IsTransformTool(ToolMode))
        positionsBefore_ = PositionsOfSelection(RequireTransformHost().EditMode());
    RecordDragStart();
}

// Pushes an entry just for moves and whole-object scalings, whose records hold a starting location
// or size that cannot be read any more once the steps have begun. Turns and part scalings are
// recorded by PushRotateOrSubObjectScale from their totals.
void TransformGizmo::RecordDragStart() {
    const EditTarget target = CurrentTarget();
    std::shared_ptr<ActionUndoRedo> entry;
    if (ToolMode == MoveTool) {
        if (target == EditTarget::Points) {
            entry = NewUndoEntry(ActionCode::MoveGrpPoints);
            entry->Record<ActionMoveGrpPoints>()->SetMovedPtsToCurrSelPts();
            entry->Record<ActionMoveGrpPoints>()->SetFrmLoc(Sel().SelPtsAvgCenter());
        } else if (target == EditTarget::Polygons) {
            entry = NewUndoEntry(ActionCode::MoveGrpPols);
            entry->Record<ActionMoveGrpPols>()->SetMovedWeldedPtsToCurrWeldedPts();
            entry->Record<ActionMoveGrpPols>()->SetFrmLoc(Sel().SelPolsAvgCenter());
        } else if (target == EditTarget::TrackPoints) {
            entry = NewUndoEntry(ActionCode::MoveTrkPts);
            entry->Record<ActionMoveTrkPts>()->SetMovedTrkPtsToCurrSelTrkPts();
            entry->Record<ActionMoveTrkPts>()->SetFrmLoc(Sel().SelTrackPtsAvgCenter());
        } else if (IsEntityKind(Sel().SelectedEntityType())) {
            Vector3D location{};
            GetEntityLocation(Sel().SelectedEntity(), Sel().SelectedEntityType(), location);
            entry = NewUndoEntry(ActionCode::Move);
            entry->Record<ActionMove>()->SetMovedEntity(Sel().SelectedEntityType(), Sel().SelectedEntity());
            entry->Record<ActionMove>()->SetFrmLoc(location);
        }
    } else if (ToolMode == ScaleTool) {
        // Parts are left to the mouse-up, and cameras and lights, which are not scaled, get no
        // entry.
        if (!IsSubObjectTarget(target) && IsScalableKind(Sel().SelectedEntityType())) {
            entry = NewUndoEntry(ActionCode::ScaleObj);
            entry->Record<ActionScale>()->SetScaledEntity(Sel().SelectedEntityType(), Sel().SelectedEntity());
            entry->Record<ActionScale>()->SetIniDim(ScaledObjectSize());
            // Taken while the object is still unscaled, so the record holds the normals from
            // before the drag.
            entry->Record<ActionScale>()->SetNormalsBefore(
                StoredNormalsOf(Sel().SelectedEntityType(), Sel().SelectedEntity()));
        }
    }
    if (!entry)
        return;
    // The stack and dragEntry_ share the same object, so completing it at mouse-up also completes
    // what the stack holds.
    PushUndoEntry(entry);
    dragEntry_ = entry;
}

void TransformGizmo::CompleteDragRecord() {
    // Only the entry this drag pushed, and only while it is the newest undoable one: an Undo
    // during the drag, or a stack that dropped it, leaves nothing to complete.
    const std::shared_ptr<ActionUndoRedo> entry = std::move(dragEntry_);
    if (!entry || !UndoRedoStack() || UndoRedoStack()->Retrive() != entry)
        return;
    // Hands the captured positions over and leaves the gizmo's own set empty.
    entry->KeepPositionsBefore(std::exchange(positionsBefore_, {}));
    // Chosen by what was recorded at mouse-down, not by the current tool.
    switch (entry->ActionType) {
    case ActionCode::MoveGrpPoints:
        // The points the drag took away from their welded neighbours part from them now that it
        // is recorded; the entry pushed as it began gives the welded entries back.
        Sel().WorldMoved(Selection::Moved::GroupParts);
        entry->Record<ActionMoveGrpPoints>()->SetToLoc(Sel().SelPtsAvgCenter());
        break;
    case ActionCode::MoveGrpPols:
        // The selection's centre stays at the drag's start until this call, so it must precede the
        // reading of the end location.
        Sel().WorldMoved(Selection::Moved::Polygons);
        entry->Record<ActionMoveGrpPols>()->SetToLoc(Sel().SelPolsAvgCenter());
        break;
    case ActionCode::MoveTrkPts:
        Sel().WorldMoved(Selection::Moved::TrackPoints);
        entry->Record<ActionMoveTrkPts>()->SetToLoc(Sel().SelTrackPtsAvgCenter());
        break;
    case ActionCode::Move: {
        Vector3D location{};
        GetEntityLocation(Sel().SelectedEntity(), Sel().SelectedEntityType(), location);
        entry->Record<ActionMove>()->SetToLoc(location);
        break;
    }
    case ActionCode::ScaleObj:
        // The end size is measured now, while the factors are the product of the steps since the
        // mouse-down.
        entry->Record<ActionScale>()->SetFnlDim(ScaledObjectSize());
        entry->Record<ActionScale>()->SetScaleChng(objScaleChng_);
        break;
    default:
        break;
    }
}

void TransformGizmo::MouseUp(int16_t button, float, float) {
    TransformHost& host = RequireTransformHost();
    prevDragPt_ = {0, 0};
    dragging_ = false;
    distMoved_ = 0;
    // Clears the flag as it reads it, so the polygons are validated once per drag and not at all
    // when no step moved any.
    if (std::exchange(pointsMoved_, false))
        ValidateGroupPolygons(Sel().SelectedEntity());
    GetStatusLine().SetPanelText(5, QString());
    scaleFactor_ = 1;

    // Decided once here, for the whole-entity rotation just below and for the choice of how to
    // record at the end.
    const bool records = button == kLeft && IsTransformTool(ToolMode) && TransformationPossible != kNoAxis;
    const EditTarget target = CurrentTarget();
    // A whole entity's rotation is recorded before the track centre below moves on: the record
    // keeps the pivot the drag turned the track about.
    std::shared_ptr<ActionUndoRedo> rotateEntry;
    if (records && ToolMode == RotateTool && !IsSubObjectTarget(target) &&
        IsEntityKind(Sel().SelectedEntityType())) {
        rotateEntry = NewUndoEntry(ActionCode::Rotate);
        rotateEntry->Record<ActionRotate>()->SetRotatedEntity(Sel().SelectedEntityType(),
                                                              Sel().SelectedEntity());
        rotateEntry->Record<ActionRotate>()->AddRotation(angleRotated_, TransformationPossible);
    }

    // With Ctrl held the steps already redrew all the viewports; without it just the focused one
    // followed the drag, and the others catch up now.
    if (!HeldKey(vkControl) && IsTransformTool(ToolMode))
        GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
    const WorkspaceEditMode mode = host.EditMode();
    if (mode.WorkspaceTab == kCamTrackBkgTab && TrackModeShowsTrack(mode) &&
        Sel().SelectedEntityType() == EntityTrack) {
        Sel().WorldMoved(Selection::Moved::Track);
        GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
    }

    if (!records) {
        dragEntry_.reset();
        return;
    }
    // These two had their entry pushed at mouse-down and need just their end values; the rest are
    // pushed as new entries now.
    if (ToolMode == MoveTool || (ToolMode == ScaleTool && !IsSubObjectTarget(target)))
        CompleteDragRecord();
    else
        PushRotateOrSubObjectScale(std::move(rotateEntry));
    dragEntry_.reset();
}

void TransformGizmo::PushRotateOrSubObjectScale(std::shared_ptr<ActionUndoRedo> rotateEntry) {
    const EditTarget target = CurrentTarget();
    // Factors of one on all axes mean that no scaling was applied, and then no entry is made.
    const Vector3D none{1, 1, 1};
    std::shared_ptr<ActionUndoRedo> entry;
    if (ToolMode == RotateTool) {
        if (target == EditTarget::Points) {
            entry = NewUndoEntry(ActionCode::RotateGrpPoints);
            entry->Record<ActionRotateGrpPoints>()->SetRotatedPtsParentGrp(Sel().SelectedEntity());
            entry->Record<ActionRotateGrpPoints>()->SetRotatedPtsToCurrSelPts();
            entry->Record<ActionRotateGrpPoints>()->AddRotation(angleRotated_, TransformationPossible);
        } else if (target == EditTarget::Polygons) {
            entry = NewUndoEntry(ActionCode::RotateGrpPols);
            entry->Record<ActionRotateGrpPols>()->SetRotatedPolsParentGrp(Sel().SelectedEntity());
            entry->Record<ActionRotateGrpPols>()->SetRotatedWeldedPtsToCurrWeldedPts();
            entry->Record<ActionRotateGrpPols>()->AddRotation(angleRotated_, TransformationPossible);
        } else if (target == EditTarget::TrackPoints) {
            entry = NewUndoEntry(ActionCode::RotateTrkPts);
            entry->Record<ActionRotateTrkPts>()->SetRotatedTrkPtsToCurrSelTrkPts();
            entry->Record<ActionRotateTrkPts>()->AddRotation(angleRotated_, TransformationPossible);
        } else {
            // The entry MouseUp prepared before the track's centre was updated; it is empty when
            // no entity of a known kind is selected.
            entry = std::move(rotateEntry);
        }
        if (entry) {
            entry->KeepPositionsBefore(std::exchange(positionsBefore_, {}));
            PushUndoEntry(entry);
            // MouseDown does not clear this total, so it is set back here once its entry has been
            // pushed.
            angleRotated_ = 0;
        }
        return;
    }
    if (target == EditTarget::Points && subObjScaleChng_ != none) {
        entry = NewUndoEntry(ActionCode::ScaleGrpPoints);
        entry->Record<ActionScaleGrpPoints>()->SetScaledPtsToCurrSelPts();
        entry->Record<ActionScaleGrpPoints>()->SetScaleChng(subObjScaleChng_);
        // Set back once recorded, for the same reason as the angle: the next drag would otherwise
        // multiply on from these factors.
        subObjScaleChng_ = none;
    } else if (target == EditTarget::Polygons && subObjScaleChng_ != none) {
        entry = NewUndoEntry(ActionCode::ScaleGrpPols);
        entry->Record<ActionScaleGrpPols>()->SetScaledWeldedPtsToCurrWeldedPts();
        entry->Record<ActionScaleGrpPols>()->SetScaleChng(subObjScaleChng_);
        subObjScaleChng_ = none;
    } else if (target == EditTarget::TrackPoints && trkPtsScaleChng_ != none) {
        entry = NewUndoEntry(ActionCode::ScaleTrkPts);
        entry->Record<ActionScaleTrkPts>()->SetScaledTrkPtsToCurrSelPts();
        entry->Record<ActionScaleTrkPts>()->SetScaleChng(trkPtsScaleChng_);
        trkPtsScaleChng_ = none;
    }
    if (entry) {
        // When no entry was made, the captured positions simply stay until the next capture
        // replaces them.
        entry->KeepPositionsBefore(std::exchange(positionsBefore_, {}));
        PushUndoEntry(entry);
    }
}

// ---- Applying a step ----------------------------------------------------------------------

void TransformGizmo::MoveSelection(double amount) {
    if (amount == 0)
        return;
    Vector3D offset{};
    // The step runs along one world axis, whichever way the selection itself is turned.
    if (TransformationPossible >= 0 && TransformationPossible <= 2)
        offset[static_cast<std::size_t>(TransformationPossible)] = amount;
    MoveSelectionBy(offset, RequireTransformHost().EditMode());
    distMoved_ += amount;
    UpdateStatusbarTransformParams();
}

void TransformGizmo::Rotate(double& amount) {
    if (amount == 0)
        return;
    // The caller's value becomes degrees, the unit of the total and of the turn itself.
    amount = CheckedValue(amount * 30);
    // A signed sum: 9 degrees forward and 4 back leave 5. Axis and pivot stay the same during a
    // drag, so this one angle describes all its steps in the undo record.
    angleRotated_ += amount;
    TurnSelection(TransformationPossible, amount, RequireTransformHost().EditMode());
    UpdateStatusbarTransformParams();
}

void TransformGizmo::RotatePts(int32_t axis, double angle) {
    // Turns about the stored centre, which is not measured again between steps; a fresh one each
    // time could drift and would not match the single recorded rotation.
    TurnPoints(Sel().SelPtsArray(), Sel().NumOfSelPts(), Sel().SelPtsAvgCenter(), axis, angle);
}

void TransformGizmo::RotatePols(int32_t axis, double angle) {
    // The sets are numbered from 1. Going by welded sets rather than by polygons turns the points
    // that share a place together, so neighbouring polygons stay joined.
    for (int32_t k = 1; k <= Sel().NumOfSelPolsRelatedPts(); ++k)
        ReshapeWeldedSet(SelPolsWeldedSet(k),
                         [&](Vector3D& p) { TurnAboutAxis(p, Sel().SelPolsAvgCenter(), axis, angle); });
}

void TransformGizmo::ChangeScale(double& amount) {
    // Unlike Rotate, this has an effect only between mouse-down and mouse-up.
    if (!dragging_ || amount == 0)
        return;
    amount = amount / 40;
    // Starts from one on every axis, so axes not dragged keep their size: an amount of 0.015 on Y
    // gives the factors 1, 1.015, 1.
    Vector3D factors{1, 1, 1};
    if (TransformationPossible >= 0 && TransformationPossible <= 2)
        factors[static_cast<std::size_t>(TransformationPossible)] += amount;
    else if (TransformationPossible == kAllAxes)
        factors = {1 + amount, 1 + amount, 1 + amount};
    const WorkspaceEditMode mode = RequireTransformHost().EditMode();
    ScaleSelected(factors, mode);
    // The factors go into the total that matches what was scaled, because each kind of undo record
    // reads its own.
    switch (EditTargetOf(mode, Sel().SelectedEntityType())) {
    case EditTarget::Points:
    case EditTarget::Polygons:
        MultiplyInto(subObjScaleChng_, factors);
        break;
    case EditTarget::TrackPoints:
        MultiplyInto(trkPtsScaleChng_, factors);
        break;
    default:
        // Scalings follow one another, so they multiply: two steps of 1.015 make 1.030225, not
        // 1.03.
        MultiplyInto(objScaleChng_, factors);
        break;
    }
    // Kept for the status bar as one number, the factor along the dragged axis or axes.
    scaleFactor_ = CheckedValue(scaleFactor_ * (1 + amount));
    UpdateStatusbarTransformParams();
}
