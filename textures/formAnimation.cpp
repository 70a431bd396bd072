#include "textures/formAnimation.h"

formAnimation& formAnimation::Instance() {
    static formAnimation editor;
    return editor;
}

void formAnimation::ShowModal(QWidget* /*owner*/) {
    ++shown_;
}
