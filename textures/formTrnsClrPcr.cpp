#include "textures/formTrnsClrPcr.h"

formTrnsClrPcr& formTrnsClrPcr::Instance() {
    static formTrnsClrPcr picker;
    return picker;
}

void formTrnsClrPcr::ShowModal(QWidget* /*owner*/) {
    ++shown_;
}
