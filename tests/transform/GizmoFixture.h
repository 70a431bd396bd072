#pragma once

// A gizmo on the transform tools' world, with the mouse driven as a user drags its handles.
#include "scene/Document.h"
#include "tests/transform/TransformFixture.h"
#include "transform/TransformGizmo.h"
#include "undo/ActionUndoRedo.h"

inline PixelPoint2D Mid(const PixelPoint2D& a, const PixelPoint2D& b) {
    return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2};
}

inline PixelPoint2D Plus(const PixelPoint2D& a, int dx, int dy) {
    return {a[0] + dx, a[1] + dy};
}

class GizmoTest : public TransformWorld {
protected:
    void Draw(DeviceContext* dc = nullptr) { gizmo.Draw(Sel().SelectedEntity(), view, kWindow, dc); }
    void Hover(const PixelPoint2D& p, int16_t button = 0) {
        host.cursor = host.origin + QPoint(p[0], p[1]);
        gizmo.MouseMove(button, static_cast<float>(p[0]), static_cast<float>(p[1]));
    }
    void Press(const PixelPoint2D& p) {
        Hover(p);
        AsyncKeyState::Instance().Press(vkLButton);
        gizmo.MouseDown(1, static_cast<float>(p[0]), static_cast<float>(p[1]));
    }
    void DragTo(const PixelPoint2D& p) { Hover(p, 1); }
    void Release(const PixelPoint2D& p) {
        AsyncKeyState::Instance().Release(vkLButton);
        gizmo.MouseUp(1, static_cast<float>(p[0]), static_cast<float>(p[1]));
    }
    // Draws, presses on the middle of handle axis, moves by (dx, dy) per step for steps and
    // releases: the first step only records where the drag is.
    void DragHandle(int32_t axis, int dx, int dy, int steps) {
        Draw();
        PixelPoint2D at = Mid(gizmo.Origin2D(), gizmo.Tip2D(axis));
        Press(at);
        ASSERT_EQ(axis, gizmo.TransformationPossible);
        for (int k = 0; k < steps; ++k) {
            at = Plus(at, dx, dy);
            DragTo(at);
        }
        Release(at);
    }
    std::shared_ptr<ActionUndoRedo> Newest() const { return UndoRedoStack()->Retrive(); }

    TransformGizmo gizmo;
};
