/*
 * Holds the shared root group handle, 0 until one is set.
 */
#include "scene/RootGroup.h"

int32_t RootGroup = 0;
