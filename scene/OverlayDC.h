#pragma once

class DeviceContext;

// Stand-in for the device context of the picture being painted: the viewport paint sets it and
// every overlay draws into it; null outside a paint.
extern DeviceContext* OverlayDC;
