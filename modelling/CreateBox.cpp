#include "modelling/CreateBox.h"
