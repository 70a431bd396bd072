#include "modelling/CreateCone.h"
