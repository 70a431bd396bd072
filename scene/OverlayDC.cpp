/*
 * Holds the shared picture pointer, null until a paint sets it.
 */
#include "scene/OverlayDC.h"

DeviceContext* OverlayDC = nullptr;
