/*
 * Sends one gizmo drawing to one of two targets: the shared OverlayDC during a paint, or a private
 * copy of the engine's window image that the view then shows.
 */
#include "viewport/ViewportGizmo.h"

#include "engine/Qor.h"
#include "scene/DeviceContext.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/HiddenEntities.h"
#include "scene/OverlayDC.h"
#include "scene/SelectionState.h"
#include "transform/TransformGizmo.h"
#include "viewport/ViewportAccess.h"
#include "viewport/picWindow.h"

#include <QImage>

void DrawTransformGizmo(TransformGizmo& gizmo, int32_t entity, int32_t cam, int16_t index, bool direct) {
    // The hidden test looks at the current selection, not at the entity passed in.
    if ((Sel().SelectedEntityType() == EntityCamera && IsCamHidden(Sel().SelectedEntity())) ||
        (Sel().SelectedEntityType() == EntityLight && IsLightHidden(Sel().SelectedEntity())))
        return;
    picWindow* view = View(index);
    if (!view)
        return;
    if (!direct) {
        gizmo.Draw(entity, cam, view->WindowHandle(), OverlayDC);
        return;
    }
    const uint8_t* bits = nullptr;
    int32_t w = 0, h = 0, stride = 0;
    if (QOR_engine_get_window_image(view->WindowHandle(), &bits, &w, &h, &stride) != 1 || !bits) {
        gizmo.Draw(entity, cam, view->WindowHandle(), nullptr);
        return;
    }
    // The QImage only wraps the engine's read-only bits, so the deep copy keeps the gizmo out of
    // them.
    QImage picture = QImage(bits, w, h, stride, QImage::Format_RGB32).copy();
    {
        DeviceContext dc(picture);
        gizmo.Draw(entity, cam, view->WindowHandle(), &dc);
    }
    view->ShowTransientPicture(picture);
}
