#pragma once

#include <QString>
#include <Qt>
#include <cstdint>

// The small decisions of the viewports' mouse handling, kept apart from the widgets: the
// editor's button and modifier masks, pixel rounding, when a navigation step runs, when a
// release keeps the view revolving, and how a navigated view is captioned.
class ViewportMouseRules {
public:
    static constexpr int16_t kLeft = 1;
    static constexpr int16_t kRight = 2;
    static constexpr int16_t kMiddle = 4;

    // 1 left, 2 right, 4 middle, or-ed.
    static int16_t ButtonMask(Qt::MouseButtons buttons);
    // 1 Shift, 2 Ctrl, 4 Alt, or-ed.
    static int16_t ShiftMask(Qt::KeyboardModifiers modifiers);
    // A pixel position as the engine and the grid take it: nearest whole number, halves to even.
    static int32_t Pixel(float v);

    // A navigation step runs for the left or the middle button alone, or while the pan key is held.
    static bool NavigationStepRuns(int16_t button, bool panKeyHeld);
    // A release that may leave the view revolving: the middle button in Select, Move or Scale, or
    // the left or middle button in Revolve.
    static bool MayAutoRevolve(int32_t toolMode, int16_t button);
    // Caption of a view after a navigation step: perspective views keep theirs, a view through a
    // scene camera becomes a perspective view, any other becomes a user view.
    static QString NavigatedCaption(const QString& caption);
};
