/*
 * Picks a colour through Qt's modal dialog or, when one is set, a replacement function that
 * bypasses it.
 */
#include "app/ColorDialog.h"

#include <QColor>
#include <QColorDialog>

namespace {
std::function<int32_t(int32_t)>& Responder() {
    static std::function<int32_t(int32_t)> responder;
    return responder;
}
} // namespace

int32_t ColorValue(int32_t red, int32_t green, int32_t blue) {
    // The masks keep an oversized channel out of its neighbours; 255, 128, 0 gives 0x0080FF.
    return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}

void SplitColorValue(int32_t colour, int32_t& red, int32_t& green, int32_t& blue) {
    red = colour & 0xFF;
    green = (colour >> 8) & 0xFF;
    blue = (colour >> 16) & 0xFF;
}

int32_t GetSelectedColor(QWidget* owner, int32_t initial) {
    if (Responder())
        return Responder()(initial);
    int32_t r = 0, g = 0, b = 0;
    SplitColorValue(initial, r, g, b);
    const QColor chosen = QColorDialog::getColor(QColor(r, g, b), owner);
    // Cancelling gives an invalid colour; -1 cannot clash with a packed one, whose top byte is
    // zero.
    if (!chosen.isValid())
        return -1;
    return ColorValue(chosen.red(), chosen.green(), chosen.blue());
}

void SetColorDialogResponder(std::function<int32_t(int32_t)> responder) {
    Responder() = std::move(responder);
}
