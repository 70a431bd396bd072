#include "modelling/BendGrp.h"

void BendGrp() {}
