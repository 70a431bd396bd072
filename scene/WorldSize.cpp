/*
 * Holds the shared world size, 0 until other code sets it.
 */
#include "scene/WorldSize.h"

double WorldSize = 0;
