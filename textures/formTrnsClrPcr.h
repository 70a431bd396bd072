#pragma once

#include <cstdint>

class QWidget;

// Stand-in for the transparent-colour picker until the picker itself is built: it keeps the
// public mode that tells its two callers apart (0 the polygon panel, 1 the animation editor) and
// counts its modal shows, and it changes nothing and records no undo entry.
class formTrnsClrPcr {
public:
    static formTrnsClrPcr& Instance();

    int32_t CurrMode = 0;

    void ShowModal(QWidget* owner);
    int32_t TimesShown() const { return shown_; }

private:
    int32_t shown_ = 0;
};
