#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Deleting polygons in three stages, for every polygon delete of the editor and its undo
// records. Lists are polygon handles used from index 1, entries 1 to count. Each function that
// takes polygons out of their groups, puts them back or moves them tells each polygon's notice
// and then, once for all of them, SceneHub::PolygonCountsChanged.

// Takes each polygon out of the world: it leaves its group, is checked again by the engine and
// disabled, and its tree node goes (SceneHub::PolygonFakeDeleted). The engine keeps it, so the
// delete can be undone. A failure with one polygon does not stop the others.
void FakeDeletePols(std::span<const int32_t> polygons, int32_t count);
// Puts each polygon back into group and enables it again. No tree node comes back.
void UnDeletePols(std::span<const int32_t> polygons, int32_t count, int32_t group);

// Where a polygon stands: its own group (a sub-group's polygon is not its top group's) and the
// polygon after it among that group's own polygons, 0 for the last.
struct PolygonPlace {
    int32_t group = 0;
    int32_t next = 0;
};
// The places of polygons 1 to count, in the same slots (slot 0 unused); read before a delete.
std::vector<PolygonPlace> PolygonPlaces(std::span<const int32_t> polygons, int32_t count);
// Puts each polygon back at its place, so its group walks as before the delete, and enables it
// again. A polygon whose follower is no longer in that group goes to the group's end. No tree
// node comes back.
void UnDeletePolsInPlace(std::span<const int32_t> polygons, int32_t count,
                         std::span<const PolygonPlace> places);
// Moves each polygon to its place in the engine, as UnDeletePolsInPlace does, leaving it enabled
// or not as it is and telling nothing: the world document's MovePolygons tells.
void MovePolsToPlaces(std::span<const int32_t> polygons, int32_t count, std::span<const PolygonPlace> places);
// Deletes each polygon from the engine for good.
void DeletePolsPermanently(std::span<const int32_t> polygons, int32_t count);
