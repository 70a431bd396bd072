/*
 * Lets the modelling tools act on whichever viewport has the focus, through one static host object
 * without state of its own. Each call reads PicBoxFocused afresh, so the target can change between
 * calls. With no view there, the handle is 0, no cursor is set and no line is drawn.
 */
#include "mainwindow/Form1ModellingHost.h"

#include "modelling/ModellingHost.h"
#include "scene/DeviceContext.h"
#include "viewport/ViewportAccess.h"
#include "viewport/ViewportCursors.h"
#include "viewport/ViewportServices.h"
#include "viewport/picWindow.h"

#include <QImage>
#include <QPen>

namespace {

class Form1ModellingHost : public ModellingHost {
public:
    int32_t FocusedSceneCamera() const override { return SceneCameraOf(PicBoxFocused); }
    int64_t FocusedWindowHandle() const override {
        const picWindow* view = View(PicBoxFocused);
        return view ? view->WindowHandle() : 0;
    }

    void RepaintFocusedViewport() override { UpdateCamerasSingle(PicBoxFocused); }

    void SetFocusedViewportCursor(const QString& key) override {
        // Looked up first: an unknown key raises and leaves the cursor as it was.
        const QCursor& cursor = ViewportCursors::Cursor(key);
        if (picWindow* view = View(PicBoxFocused))
            view->setCursor(cursor);
    }

    void ShowBandLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const QColor& colour) override {
        // Repainting comes first so that the copy below starts from a freshly painted picture.
        UpdateCamerasSingle(PicBoxFocused);
        picWindow* view = View(PicBoxFocused);
        if (!view)
            return;
        // The line goes on a copy: the engine's picture stays as painted.
        QImage picture = view->PresentedPicture();
        if (picture.isNull())
            return;
        {
            // The inner block ends the device context before the picture is handed to the view.
            DeviceContext dc(picture);
            dc.SelectPen(QPen(colour, 1));
            dc.MoveToEx(x1, y1);
            dc.LineTo(x2, y2);
        }
        view->ShowTransientPicture(picture);
    }
};

Form1ModellingHost gHost;

} // namespace

void InstallForm1ModellingHost() {
    SetModellingHost(&gHost);
}

void RemoveForm1ModellingHost() {
    // A different host installed in the meantime stays in place.
    if (GetModellingHost() == &gHost)
        SetModellingHost(nullptr);
}
