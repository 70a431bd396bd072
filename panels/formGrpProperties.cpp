#include "panels/formGrpProperties.h"

void formGrpProperties_Show(QWidget*) {}
