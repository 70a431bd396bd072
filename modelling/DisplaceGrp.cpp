#include "modelling/DisplaceGrp.h"

void DisplaceGrp() {}
