/*
 * Draws the rubber band of a selection drag. A mouse move picks the colour from the keys held, the
 * focused viewport is repainted, and the band is drawn on a copy of its picture, which is then
 * shown in place of the painted one.
 */
#include "viewport/SelectionBand.h"

#include "app/AsyncKeyState.h"
#include "app/ErrorHandling.h"
#include "math/MathChecks.h"
#include "scene/DeviceContext.h"
#include "viewport/ViewportAccess.h"
#include "viewport/ViewportHost.h"
#include "viewport/ViewportServices.h"
#include "viewport/picWindow.h"

#include <QImage>
#include <QPen>

namespace {
const QString kForm = QStringLiteral("Form1");
constexpr int16_t kLeftButtonAlone = 1;
} // namespace

QColor SelectionBandColour(bool ctrlHeld, bool shiftHeld) {
    if (ctrlHeld)
        return {0, 255, 0};
    if (shiftHeld)
        return {255, 0, 0};
    return {255, 255, 0};
}

void MultipleSelectionMouseMove(int16_t button, float x, float y) {
    TraceFailuresOf(kForm, "MultipleSelection", [&] {
        if (button != kLeftButtonAlone)
            return;
        // A negative key state has its top bit set, which means the key is down now.
        DrawSelectionRectangle(
            x, y, SelectionBandColour(GetAsyncKeyState(vkControl) < 0, GetAsyncKeyState(vkShift) < 0));
    });
}

void DrawSelectionRectangle(float x, float y, const QColor& colour) {
    TraceFailuresOf(kForm, "DrawSelectionRectangle", [&] {
        const ViewportHost* host = GetViewportHost();
        const int32_t f = PicBoxFocused;
        // Repainting first gives a picture without the previous band.
        UpdateCamerasSingle(f);
        picWindow* view = View(f);
        if (!host || !view)
            return;
        // The band goes on a copy: the engine's picture stays as painted.
        QImage picture = view->PresentedPicture();
        if (picture.isNull())
            return;
        {
            // The inner scope ends the device context, and with it the drawing, before the picture
            // is shown.
            DeviceContext dc(picture);
            dc.SelectPen(QPen(colour, 1, Qt::DashDotLine));
            dc.Rectangle(CLng(host->MouseDownX), CLng(host->MouseDownY), CLng(x), CLng(y));
        }
        view->ShowTransientPicture(picture);
    });
}
