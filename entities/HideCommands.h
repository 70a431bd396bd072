#pragma once

#include <cstdint>

// The hide and unhide commands of the View menu and of the scene trees' pop-up menus. Each
// pushes exactly one undo entry (action code 29 to hide, 30 to show) before it changes anything,
// then hides or shows through the hidden-mark operations and ends with its closing step. The
// closing steps repaint every viewport; that repaint is the caller's, after the command returns.
// A failure passes to the caller; the entry stays pushed and what changed before it stays
// changed.

// View > Hide Selected: the selected group, camera or light, or the groups, cameras and lights of
// a multiple selection (a track, a background or nothing hides nothing); then nothing is selected.
void HideSelected();
// View > Hide Unselected: every group, camera and light is hidden; then the selection is shown
// again: a group with its fathers below the root group and its whole subtree, a camera, a light,
// or the cameras, groups with their subtrees and lights of a multiple selection. The selection
// stays.
void HideUnselected();
// View > Unhide All: every group, camera and light is shown; then nothing is selected.
void UnhideAll();

// The pop-up items' Hide and Unhide of one group, camera or light. Hiding leaves nothing
// selected; a shown group that is the selection has its box measured again.
void HideGroup(int32_t group);
void UnhideGroup(int32_t group);
void HideCamera(int32_t camera);
void UnhideCamera(int32_t camera);
void HideLight(int32_t light);
void UnhideLight(int32_t light);
// The pop-up items' Hide All and Show All of the cameras or lights; the selection stays.
void HideAllCameras();
void ShowAllCameras();
void HideAllLights();
void ShowAllLights();

// The closing step of the commands that hide the selection: the current selection becomes the
// previous one and nothing is selected (SelectedEntity keeps its handle). The dispatcher does not
// run, so panels, tree highlight, Group menu and status bar keep showing the old selection.
void ThingsToDoAfterHiding();
