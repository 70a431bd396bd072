#pragma once

// The Delete command: the Edit menu's Delete and the Delete key delete what is selected, by its
// kind and, for a group, by the workspace's edit mode: in "Edit Geometry" the polygons of the
// selected points ("Point") or the selected polygons ("Polygon"), in any other mode the whole
// group. Every delete is undoable; afterwards nothing is selected (the group stays selected after
// a point or polygon delete) and every viewport is repainted. With nothing selected it deletes
// nothing and says why in the status bar: hiding leaves nothing selected while the trees and the
// status bar still show what was hidden, so a Delete right after it would otherwise seem lost.
void DeleteSelected();

// The Delete items of the scene trees' pop-up menus: each deletes the selected entity of its
// kinds (the right click that opens the pop-up selects the node's entity), leaving nothing
// selected. The camera, track and background item raises an invalid argument with none of those
// selected.
void mnuGroupMenuDelete_Click();
void mnuLightMenuDelete_Click();
void mnuCamTrkBkMenuDelete_Click();
