#include "modelling/CreatePlane.h"
