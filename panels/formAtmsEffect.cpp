#include "panels/formAtmsEffect.h"

void formAtmsEffect::ShowModal(QWidget*) {}
