#pragma once

class DeviceContext;

// The device context of the picture being painted: a viewport's paint sets it for the length of
// the paint so that every overlay (grid, boxes, markers, gizmo) draws into the same picture; null
// outside a paint, when the overlays draw nothing.
extern DeviceContext* OverlayDC;
