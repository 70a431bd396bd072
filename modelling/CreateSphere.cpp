#include "modelling/CreateSphere.h"
