#pragma once

#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

class WorkspacePanel;

// The polygon panel of the Edit Geometry tab: filled from the selected polygons (SelPolsArray,
// 1 to NumOfSelPols) and editing their name, facing, rotated flag, light diminution, filter glass
// and transparent colour. While the program itself sets the rotated box, the light-diminution
// spinner or the filter box, the control's "Tag" property holds a guard ("Dissable Click",
// "Dissable Change") and its handler records and applies nothing. Each procedure does nothing
// while there is no panel.

// The engine's translucency codes and their filter names, in the filter list's order. A code
// outside the table has no name (empty); a name outside it gives code 0.
QString PolFilterName(int32_t code);
int32_t PolFilterCode(const QString& name);

void cmbPolFilter_InitialSetup();
void cmbPolFilter_SetAccordingToSelPol();
void UpdateEditGeomTabBasedOnPolsSelected();
// The panel as a new window shows it, for a world that has none of the last one's polygons: no
// name, no transparency, no group colour, not rotated, no light diminution, the first filter and
// the start smoothing angle; no edit is recorded.
void ResetPolygonPanel();

// The handlers of the panel's controls.
void txtSelPolName_Change();
void txtSelPolName_KeyPress(int32_t keyAscii);
void txtSelPolName_LostFocus();
// An entity (handle) was renamed elsewhere (the group tree, Undo, Redo): while the box shows that
// polygon it shows the new name.
void txtSelPolName_FollowRename(int32_t handle);
void cmdFlipPol_Click();
void chkPolRotated_Click();
void spnLightDimu_MouseUp();
// A value typed into the light-diminution spinner, taken on Enter or on leaving it, applies as a
// released spinner does; one beyond the spinner's range is refused with a message.
void spnLightDimu_ValueTaken();
void spnLightDimu_Refused();
void cmbPolFilter_Click();
void cmbPolFilter_Change();
void chkEditPolTrans_Click();
void cmdPoltextureTransparentClr_Click();
// The cut tool's button (the first of tool bar "tlbrCut"), on every press and release.
void tlbrCut_ButtonClick();

// The extrude (index 0) and bevel (index 1) spinners as one gesture per press: the press
// prepares (an extrusion builds its side polygons), every change applies the spinner's value as
// the gesture's total, the release records one undo entry and puts the spinner back to rest
// (0, or 1.0 for bevel). A change outside a press (keys, wheel, a typed number) is a gesture of
// its own. No polygon selected: the press says so and nothing happens. MouseDown returns false
// when no gesture began.
bool updwnExtBvl_MouseDown(int16_t index);
void updwnExtBvl_Change(int16_t index);
void updwnExtBvl_MouseUp(int16_t index);
void cmdDetachPols_Click();
// The threshold angle's up-down: Shift doubles the step, Alt halves it; kept within 0 to 180.
void updwnSmoothLight_Change();
// Smooth and flat normals of the selected polygons; no undo entry, but the world is changed.
void cmdSmoothLight_Click();
void cmdSmoothClearAll_Click();

// The program's own settings of the rotated box, the spinner and the filter box (the first
// selected polygon's filter), which record no edit.
void chkPolRotated_SetGuarded(bool rotated);
void spnLightDimu_SetValue(double value);
void cmbPolFilter_SetGuarded();
// The rotated box, the spinner and the filter box show what the engine has for the first selected
// polygon, as the world document changed polygons; with none selected, no polygon's values.
void PolygonProperties_FollowEngine();
// The transparency controls showing a colour (-1 none: box unticked, colour button face-coloured
// and disabled), without the box's click handling.
void chkEditPolTrans_SetGuarded(int32_t colour);
// The transparency controls show the engine's transparent colour of the one selected polygon, as
// the world document changed polygons; a tick given without a colour stays while the colour shown
// is the engine's. Nothing changes for another number of selected polygons.
void chkEditPolTrans_FollowEngine();

// The transparent-colour button opens the picker through this opener, with the main window as
// the owner; the picker lives with the textures, beside this panel, so the main window hands it in.
void SetTransparentColorPickerOpener(std::function<void(QWidget* owner)> open);

// Wires the panel's controls to the handlers above.
void ConnectPolygonPanel(WorkspacePanel& panel);
