#pragma once

#include <cstdint>

struct WorkspaceEditMode;

// What the transform tools act on, from the workspace panel and the selection: the selected
// points or polygons of the group being edited (the Edit Group tab in Edit Geometry, sub-mode
// Point or Polygon), nothing in Edit Texture, the selected points of the selected track (the
// Background/Camera/Track tab with its track edit mode on Point), or else the selected entity.
// The texts are the interface language's message-table entries, compared exactly.
enum class EditTarget { Points, Polygons, Texture, TrackPoints, Entity };

EditTarget EditTargetOf(const WorkspaceEditMode& mode, int32_t selectedEntityType);

// Whether the track edit mode shows "Track" (whole tracks are edited) or "Point".
bool TrackModeShowsTrack(const WorkspaceEditMode& mode);
bool TrackModeShowsPoint(const WorkspaceEditMode& mode);
