#pragma once

#include <cstdint>

class QWidget;

// Stand-in for the 2D animation editor until the editor itself is built: it keeps the public
// mode its callers set (0 a new animation, 1 editing one) and counts its modal shows; it builds
// no animation and adds no node.
class formAnimation {
public:
    static formAnimation& Instance();

    int32_t CurrMode = 0;

    void ShowModal(QWidget* owner);
    int32_t TimesShown() const { return shown_; }

private:
    int32_t shown_ = 0;
};
