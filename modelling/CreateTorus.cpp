#include "modelling/CreateTorus.h"
