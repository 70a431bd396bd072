#include "transform/AlignObjects.h"

void AlignObjects() {}
