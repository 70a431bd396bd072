#pragma once

#include <QString>

// The Weld command of the point frame: the selected points of the selected group that fall into
// one cubic cell of a grid, whose edge is the threshold, are moved to the average of their
// distinct positions.

// The design text of the threshold box, and the box's first accepted text.
inline const QString kWeldThresholdDesignText = QStringLiteral("0.1");

// The text the threshold box keeps when it loses the focus: its own text when that is a number,
// otherwise the last accepted one.
QString WeldThresholdTextToKeep(const QString& text, const QString& lastAccepted);

// The whole command with the threshold box's text: "No Points selected." without a selection;
// otherwise the weld, and when it merged points, the polygons of the group validated, one undo
// entry (code 44) and all viewports repainted. A text that is no number is an unexpected error.
void cmdWeld_Click(const QString& thresholdText);

// Welds the selected points with cells of edge |threshold| and replaces threshold by its absolute
// value. True when some cell held two or more distinct positions. A threshold of 0 does nothing.
// While it works the status bar shows its progress. When nothing merges no point moves and the
// user is told "No points within weld threshold."; a cell key beyond 32 bits ("Threshold too
// small.") moves nothing either, and a failure while points move puts them back.
bool WeldSelectedPoints(double& threshold);
