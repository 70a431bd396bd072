#pragma once

#include <QString>

#include <cstdint>

class QWidget;

// Stand-in for the transparent-colour picker until the picker itself is built: it keeps the
// public mode that tells its two callers apart (0 the polygon panel, 1 the animation editor) and
// counts its modal shows, and it changes nothing and records no undo entry.
class formTrnsClrPcr {
public:
    static formTrnsClrPcr& Instance();

    int32_t CurrMode = 0;
    // The colour as red + 256 * green + 65536 * blue. In mode 1 the animation editor sets it
    // (its colour button's colour) and the bitmap name of the selected frame before the show,
    // and reads it back afterwards, whichever button closed the picker.
    int32_t Color = 0;
    QString FrameMapName;

    void ShowModal(QWidget* owner);
    int32_t TimesShown() const { return shown_; }

private:
    int32_t shown_ = 0;
};
