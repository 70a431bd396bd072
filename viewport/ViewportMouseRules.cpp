/*
 * Stateless functions that turn Qt's input flags, tool numbers and captions into the values and
 * decisions the mouse handling works with.
 */
#include "viewport/ViewportMouseRules.h"

#include "app/LocaleResources.h"

#include <cmath>

int16_t ViewportMouseRules::ButtonMask(Qt::MouseButtons buttons) {
    return static_cast<int16_t>((buttons.testFlag(Qt::LeftButton) ? kLeft : 0) |
                                (buttons.testFlag(Qt::RightButton) ? kRight : 0) |
                                (buttons.testFlag(Qt::MiddleButton) ? kMiddle : 0));
}

int16_t ViewportMouseRules::ShiftMask(Qt::KeyboardModifiers m) {
    return static_cast<int16_t>((m.testFlag(Qt::ShiftModifier) ? 1 : 0) |
                                (m.testFlag(Qt::ControlModifier) ? 2 : 0) |
                                (m.testFlag(Qt::AltModifier) ? 4 : 0));
}

int32_t ViewportMouseRules::Pixel(float v) {
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int32_t>(std::nearbyint(v));
}

bool ViewportMouseRules::NavigationStepRuns(int16_t button, bool panKeyHeld) {
    // The mask is compared whole, so left with right (1 | 2 = 3) fails unless the pan key is held.
    return button == kLeft || button == kMiddle || panKeyHeld;
}

bool ViewportMouseRules::MayAutoRevolve(int32_t toolMode, int16_t button) {
    const bool navigatingTool = toolMode == 0 || toolMode == 1 || toolMode == 3;
    return (navigatingTool && button == kMiddle) || (toolMode == 5 && (button == kLeft || button == kMiddle));
}

QString ViewportMouseRules::NavigatedCaption(const QString& caption) {
    if (caption == gStr[16])
        return caption;
    // A second step changes nothing more: gStr[16] and gStr[18] both come back as themselves.
    return caption == gStr[17] ? gStr[16] : gStr[18];
}
