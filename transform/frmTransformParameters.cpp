#include "transform/frmTransformParameters.h"

frmTransformParameters& frmTransformParameters::Instance() {
    static frmTransformParameters form;
    return form;
}

void frmTransformParameters::ShowModal(QWidget*) {}
