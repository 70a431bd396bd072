#pragma once

class QWidget;

// The texture edit frame's mapping controls: the frame "Mapping Plane Normal" (Frame_4) with
// the options opnNormal_0 to opnNormal_3 ("X", "Y", "Z", "Averaged Normals"; "X" chosen at
// first) and the "Planar Map" button (cmdPlanarMap), which maps the selected polygons along the
// chosen option and repaints the viewports.
void BuildPlanarMapFrame(QWidget& frmEditTexture);
