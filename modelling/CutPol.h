#pragma once

// Stand-ins for the polygon-cut tool in a viewport: the press that starts the cut line, the
// moves that draw it and the release that cuts the selected polygons.
void CutPolBegin(float& x, float& y);
void CutPolDrawLine(float& x, float& y);
void CutPolEnd(float& x, float& y);
