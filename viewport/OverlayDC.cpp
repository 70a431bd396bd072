/*
 * Defines the drawing target shared by overlay code, null at start.
 */
#include "viewport/OverlayDC.h"

DeviceContext* OverlayDC = nullptr;
