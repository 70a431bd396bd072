#include "panels/frmLightMapParameterInput.h"

void frmLightMapParameterInput::ShowModal(QWidget*) {}
