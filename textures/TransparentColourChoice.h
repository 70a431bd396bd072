#pragma once

#include <QString>
#include <cstdint>

// The values of the transparent-colour picker that its callers set and read and its window
// (formTrnsClrPcrWindow) edits; the picker (formTrnsClrPcr) keeps them from one show to the next.
struct TransparentColourChoice {
    int32_t CurrMode = 0;
    // The colour as red + 256 * green + 65536 * blue. In mode 1 the animation editor sets it
    // (its colour button's colour) and the bitmap name of the selected frame before the show,
    // and reads it back afterwards, whichever button closed the picker.
    int32_t Color = 0;
    QString FrameMapName;
};
