#pragma once

#include <cstdint>

class QBoxLayout;
class WorkspacePanel;

// The group part of the workspace panel's Edit Geometry frame: the colour button, the Triangulate
// and Reduce Polys buttons, which replace the selected group by a copy made from it, and the
// chase buttons of that frame and of the camera panel. Each handler reports its own failures.

// The colour dialog started from the button's colour; the chosen colour fills the selected group,
// or only its selected polygons in the "Polygon" sub-mode, as one undo entry (code 23) pushed
// after the change. Cancel, or no group selected, changes nothing and records nothing.
void cmdGrpClr_Click();
// The engine's triangulated copy replaces the selected group.
void cmdTriangulate_Click();
// The simplification dialog for the selected group; its reduced copy, if it made one, replaces
// the group. The engine's render settings that the dialog changes are put back either way.
void cmdReducePols_Click();
// The chase dialog for the current selection (the camera panel has its own button).
void cmdEditGeomChase_Click();

// The colour the group colour button shows (red in the lowest byte, green, blue); 0 until one
// is set.
void SetGrpClrColor(int32_t colour);
int32_t GrpClrColor();
// The group colour button as a new window shows it: no colour.
void ClearGrpClrColor();
// The group colour button shows the engine's colour of the selected group's polygon it colours
// first: the first selected one in the "Polygon" sub-mode, else the group's first. It keeps its
// colour for any other selection, or a group without polygons.
void GrpClrColor_FollowEngine();

// Adds the Triangulate, Reduce Polys and Edit Chase buttons to the Edit Geometry frame's layout
// and wires them and the colour button to the handlers above.
void ConnectGroupPanel(WorkspacePanel& panel, QBoxLayout& frame);
