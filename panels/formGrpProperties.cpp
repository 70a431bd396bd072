#include "panels/formGrpProperties.h"

void formGrpProperties::ShowModal(QWidget*) {}
