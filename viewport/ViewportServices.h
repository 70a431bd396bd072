#pragma once

#include <QString>
#include <cstdint>

// The viewport operations the rest of the editor calls: repaint, view reset, layout of the four
// viewports, focus frame and status texts.

// Index of the focused viewport, 0 to 3.
extern int32_t PicBoxFocused;
// The selection overlay is the wireframe (the bounding box otherwise, see ShowBoundingBox).
extern bool ShowWireframe;

// Repaints every viewport, the focused one last; nothing while no world is loaded. A viewport
// collapsed to 5 pixels or less in either direction keeps its picture unless it is focused.
void UpdateCameras();
// Repaints the viewports of mask (bit i: viewport i) as UpdateCameras does, rendered together.
void UpdateCamerasOf(uint32_t mask);
// Repaints one viewport.
void UpdateCamerasSingle(int32_t index);

// Redraws asked for while the mouse drives an edit. A request marks viewport index (0 to 3, -1
// all four) stale; the stale ones are repainted together once the event loop has handled the
// input already waiting, so a burst of mouse moves costs one picture per viewport showing the
// world as the last move left it. A viewport repainted by other means meanwhile is no longer
// stale, and a paint of a stale viewport by the toolkit repaints the stale ones first.
void RequestViewportRedraw(int32_t index);
bool ViewportRedrawPending(int32_t index);
// Repaints the stale viewports now; nothing when none is.
void FlushViewportRedraws();
// One paint: render through the viewport's camera, the overlays in their order, the plug-ins,
// present; then the focused viewport's camera is current again.
void picWindow_Paint(int16_t index);
// Paint steps of the selection overlay and of the gizmo.
void DrawBDBoxOrWire(int16_t index);
void DrawGizmo(int16_t index);
// Rescale the visible camera and light markers for the current camera.
void ScaleSceneCameras();
void ScaleSceneLights();
void ScaleSceneCam(int32_t cam, int32_t markerGroup);
void ScaleSceneLight(int32_t light, int32_t markerGroup);

// The four viewports back to Top, Front, Perspective and Right by the world's size.
void ResetCameras();
// The four viewports' captions those of the standard views, looking through no scene camera.
void ShowStandardViewCaptions();
// Places the focus frame around the focused viewport.
void SetWindowFocus();
// Enlarges the focused viewport over the area, or restores the four-viewport split.
void ToggleWindowMinMax();
bool IsViewportMaximised();
// The crossing of the splitters to the proportions (fx, fy) of the viewport area.
void imgSplitterHV_ResetPos(float fx, float fy);

// Width of viewport index in twips (15 to the pixel), 0 when there is none.
double ViewportWidthTwips(int32_t index);

// Gives all four viewports the cursor of that key (ViewportCursors); an unknown key raises an
// error and changes nothing.
void picWinSetMousePtr(const QString& name);
// Sets ToolMode and presses its button on the mode tool bar, releasing the others; a mode
// outside 0 to 9 presses none. The cursor is the caller's business.
void SetToolMode(int toolMode);
