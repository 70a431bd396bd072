#include "modelling/formDuplicate.h"

void formDuplicate::ShowModal(QWidget*) {}
