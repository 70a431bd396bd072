#pragma once

#include "scene/SceneHub.h"
#include "scene/WorkspaceEditMode.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>

class QWidget;

// What the transform tools need of the layers above them: the workspace panel's edit mode, the
// viewports (focus, a drag's repaint, their place on the screen) and the screen cursor.
// The main window implements it. The selection's centres and the panels that follow a moved
// camera, light or track are asked through the UndoHost, which the undo records share.
class TransformHost {
public:
    virtual ~TransformHost() = default;

    // The workspace panel's tab and edit-mode combo boxes, as read now.
    virtual WorkspaceEditMode EditMode() const = 0;

    // Viewports: the focused one (0 to 3) and the screen position of viewport index's top-left
    // pixel. Other repaints go through the scene hub.
    virtual int32_t FocusedViewport() const = 0;
    // Repaints viewport index (-1: all) after a drag step. A host may defer it and paint once for
    // a burst of steps; by default the scene hub is told at once.
    virtual void RequestRedraw(int32_t index) {
        GetSceneHub().ViewsNeedRedraw.Emit(index < 0 ? kAllViews : index);
    }
    virtual QPoint ViewportScreenOrigin(int32_t index) const = 0;

    // The screen cursor in screen pixels and the screen it is on.
    virtual QPoint CursorPos() const = 0;
    virtual void SetCursorPos(const QPoint& p) = 0;
    virtual QRect ScreenGeometry() const = 0;

    // The align and mirror tools: whether a world is loaded, the main window that owns their
    // dialogs, the tool bar's "Align" button, the cursor of all four viewports and the object
    // picked at a viewport pixel (kind 0 nothing, 1 a top-level group, 2 a camera, 4 a light,
    // with its handle).
    virtual bool WorldLoaded() const = 0;
    virtual QWidget* DialogOwner() = 0;
    virtual bool AlignButtonPressed() const = 0;
    virtual void ReleaseAlignButton() = 0;
    virtual void SetViewportCursor(const QString& name) = 0;
    virtual void PickEntityAt(int32_t x, int32_t y, int32_t& kind, int32_t& handle) = 0;
};

// The host the transform tools report to; null while no main window is loaded.
void SetTransformHost(TransformHost* host);
TransformHost* GetTransformHost();
// The host; an internal error when there is none.
TransformHost& RequireTransformHost();
