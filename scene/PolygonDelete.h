#pragma once

#include <cstdint>
#include <span>
#include <vector>

class Document;

// Deleting polygons in three stages, for every polygon delete of the editor and its undo
// records. Lists are polygon handles used from index 1, entries 1 to count. Taking polygons out
// of the world and putting them back goes through the document's own operations
// (Document::RemovePolygons, Document::AddPolygons), so a delete, a cut, an extrusion and the
// records that take them back tell the same: one EntitiesRemoved or EntitiesAdded per call, which
// the scene trees and the status bar's counts follow.

// Takes each polygon out of doc's world: it leaves its group, is checked again by the engine and
// disabled, and its tree node goes. The engine keeps it, so the delete can be undone. An entry
// beyond the list or naming no polygon is passed over; a failure while the world follows reaches
// the caller.
void FakeDeletePols(Document& doc, std::span<const int32_t> polygons, int32_t count);
// Puts each polygon back into group and enables it again. A polygon whose tree node the delete
// took gets that node back, still showing its text; one that had none gets none.
void UnDeletePols(Document& doc, std::span<const int32_t> polygons, int32_t count, int32_t group);

// Where a polygon stands: its own group (a sub-group's polygon is not its top group's) and the
// polygon after it among that group's own polygons, 0 for the last.
struct PolygonPlace {
    int32_t group = 0;
    int32_t next = 0;
};
// The places of polygons 1 to count, in the same slots (slot 0 unused); read before a delete.
std::vector<PolygonPlace> PolygonPlaces(std::span<const int32_t> polygons, int32_t count);
// Puts each polygon back at its place, so its group walks as before the delete, and enables it
// again. A polygon whose follower is no longer in that group goes to the group's end. Tree nodes
// come back as UnDeletePols brings them, at their places among the group's polygon nodes.
void UnDeletePolsInPlace(Document& doc, std::span<const int32_t> polygons, int32_t count,
                         std::span<const PolygonPlace> places);
// Moves each polygon to its place in the engine, as UnDeletePolsInPlace does, leaving it enabled
// or not as it is and telling nothing: the document's operations tell.
void MovePolsToPlaces(std::span<const int32_t> polygons, int32_t count, std::span<const PolygonPlace> places);
// Deletes each polygon from the engine for good.
void DeletePolsPermanently(std::span<const int32_t> polygons, int32_t count);
