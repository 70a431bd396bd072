#pragma once

#include "math/Maths.h"
#include "undo/ExactPositions.h"

#include <QPoint>
#include <QRect>
#include <cstdint>
#include <memory>
#include <optional>

class ActionUndoRedo;
class DeviceContext;

// The on-screen manipulator of one viewport: three handles along the world axes, drawn from the
// pivot of the selection, that the user hovers and drags with the Move, Rotate and Scale tools.
// Draw projects the handles and keeps their screen positions; the hover test and the drag work
// on the positions of the last Draw of the same gizmo. A drag turns the pointer's travel along
// the dragged handle's screen line into a step (scaled by the gizmo sensitivity preference) and
// moves, turns or scales the selection through the engine at once; each drag leaves one undo
// entry.
//
// The selection, the tool mode and the keys are read from the application's state when a call
// is made (the selection globals, ToolMode, the asynchronous key state); the edit mode, the
// viewports, the cursor and the status bar come from the TransformHost, the selection's centres
// and the panels from the UndoHost. Nothing is trapped: errors reach the viewport's handler.
class TransformGizmo {
public:
    TransformGizmo();
    ~TransformGizmo();
    TransformGizmo(const TransformGizmo&) = delete;
    TransformGizmo& operator=(const TransformGizmo&) = delete;

    // The handle under the mouse: 0 X, 1 Y, 2 Z, 3 all three (uniform scale), 4 none. None until
    // the mouse has been over the view, so a press before any move drags nothing.
    int32_t TransformationPossible = 4;

    // Finds the pivot of the selection (entity is the selected group when a group is selected),
    // measures the handles so that they look the same size however far camera is, and draws them
    // on dc as camera sees them in its window: red X, green Y, blue Z, the hovered one yellow.
    // Draws nothing, keeping the screen positions of the last drawing, when nothing is to be
    // transformed or the pivot cannot be projected; with no dc it only measures.
    void Draw(int32_t entity, int32_t camera, int64_t window, DeviceContext* dc);
    // Mouse events of the viewport: button the mask (1 left, 2 right, 4 middle), x and y pixels.
    void MouseDown(int16_t button, float x, float y);
    void MouseUp(int16_t button, float x, float y);
    void MouseMove(int16_t button, float x, float y);
    // The hover test at the last mouse position: the first handle hit, X before Y before Z; 3
    // for a hit in Scale mode with Shift held; 4 for none.
    void UpdateTransformationPossible();
    // Status-bar panel 5 shows the drag's total for the tool mode.
    void UpdateStatusbarTransformParams();
    // One drag step: amount × 30 degrees about the dragged axis (amount holds the degrees on
    // return); turns of the selected points or polygons about their centre; amount / 40 added to
    // the factor of the dragged axis or axes (amount holds amount / 40 on return).
    void Rotate(double& amount);
    void RotatePts(int32_t axis, double angle);
    void RotatePols(int32_t axis, double angle);
    void ChangeScale(double& amount);
    // The focused viewport, or all four while Ctrl is held.
    void RefreshViewOrViews();

    // What the last Draw measured.
    const Vector3D& Origin3D() const { return origin3D_; }
    const PixelPoint2D& Origin2D() const { return origin2D_; }
    // The tip of handle 0, 1 or 2; (0, 0) for any other.
    PixelPoint2D Tip2D(int32_t axis) const;
    double AxisLength() const { return axisLength_; }
    // The drag's state and totals.
    bool Dragging() const { return dragging_; }
    const PixelPoint2D& PrevDragPt() const { return prevDragPt_; }
    const PixelPoint2D& MousePt() const { return mousePt_; }
    double DistMoved() const { return distMoved_; }
    double AngleRotated() const { return angleRotated_; }
    double ScaleFactor() const { return scaleFactor_; }
    const Vector3D& SubObjScaleChng() const { return subObjScaleChng_; }
    const Vector3D& TrkPtsScaleChng() const { return trkPtsScaleChng_; }

    // Whether pt lies in the ellipse with foci origin and tip that reaches tol beyond the ends.
    static bool IsPointNearAxis(const PixelPoint2D& origin, const PixelPoint2D& tip, double tol,
                                const PixelPoint2D& pt);
    // Where the cursor jumps when it comes within 10 pixels of an edge of screen, nothing when it
    // does not.
    static std::optional<QPoint> CursorWrap(const QPoint& cursor, const QRect& screen);
    // The signed length of a step from the foot point prev to foot on the handle from origin to
    // tip: positive along the handle's direction.
    static double StepLength(const PixelPoint2D& foot, const PixelPoint2D& prev, const PixelPoint2D& origin,
                             const PixelPoint2D& tip, double axisLength, double sensitivity);

private:
    bool IsPointNearAxis(int32_t axis, double tol, const PixelPoint2D& pt) const;
    void DragStep(int16_t button, float x, float y);
    void MoveSelection(double amount);
    // Records the start of a move or an object scaling at mouse-down.
    void RecordDragStart();
    // Completes the entry RecordDragStart pushed, while it is still the newest undoable one.
    void CompleteDragRecord();
    void PushRotateOrSubObjectScale(std::shared_ptr<ActionUndoRedo> rotateEntry);

    PixelPoint2D prevDragPt_{};
    PixelPoint2D xTip2D_{};
    PixelPoint2D yTip2D_{};
    PixelPoint2D zTip2D_{};
    PixelPoint2D origin2D_{};
    double axisLength_ = 0;
    PixelPoint2D mousePt_{};
    bool dragging_ = false;
    // Points of the selected group moved in this drag: its polygons are validated at mouse-up.
    bool pointsMoved_ = false;
    Vector3D origin3D_{};
    double angleRotated_ = 0;
    Vector3D subObjScaleChng_{1, 1, 1};
    Vector3D trkPtsScaleChng_{1, 1, 1};
    double distMoved_ = 0;
    double scaleFactor_ = 0;
    // The factors applied to a whole entity during the drag, which its scale record keeps.
    Vector3D objScaleChng_{1, 1, 1};
    // The move or object-scale entry pushed at mouse-down, until its mouse-up.
    std::shared_ptr<ActionUndoRedo> dragEntry_;
    // What the drag may change, as it was at the mouse-down; the drag's entry writes it back on
    // Undo.
    ExactPositions positionsBefore_;
};
