#include "modelling/CreateCylinder.h"
