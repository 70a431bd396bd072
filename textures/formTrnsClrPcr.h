#pragma once

#include "textures/TransparentColourChoice.h"

#include <cstdint>
#include <functional>

class QWidget;
class formTrnsClrPcrWindow;

// The transparent-colour picker as its two callers see it: the mode they set, the colour, and the
// modal show of its window (formTrnsClrPcrWindow). The values outlive every show.
//
// Mode 0 (the polygon panel): the window shows the bitmap of the one selected polygon, and OK
// sets the picked colour as that bitmap's transparent colour on the polygon, or on every polygon
// of the group with the same bitmap, as one undo entry (code 35). Mode 1 (the animation editor):
// the window shows the picture FrameMapName names, and neither OK nor Cancel changes anything:
// the caller reads Color afterwards.
class formTrnsClrPcr : public TransparentColourChoice {
public:
    static formTrnsClrPcr& Instance();

    // Loads the window and shows it modally, owned by owner; a window whose load found no
    // picture closes at once.
    void ShowModal(QWidget* owner);
    int32_t TimesShown() const { return shown_; }

    // A responder (for tests of the callers) stands for the user: ShowModal shows the loaded
    // window without a modal loop and hands it over; the responder closes it with its buttons.
    static void SetResponder(std::function<void(formTrnsClrPcrWindow&)> responder);

private:
    int32_t shown_ = 0;
};
