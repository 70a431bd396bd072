#pragma once

#include <cstdint>
#include <span>

// Deleting polygons in three stages, for every polygon delete of the editor and its undo
// records. Lists are polygon handles used from index 1, entries 1 to count.

// Takes each polygon out of the world: it leaves its group, is checked again by the engine and
// disabled, and its tree node goes (SceneHub::PolygonFakeDeleted). The engine keeps it, so the
// delete can be undone. A failure with one polygon does not stop the others.
void FakeDeletePols(std::span<const int32_t> polygons, int32_t count);
// Puts each polygon back into group and enables it again. No tree node comes back.
void UnDeletePols(std::span<const int32_t> polygons, int32_t count, int32_t group);
// Deletes each polygon from the engine for good.
void DeletePolsPermanently(std::span<const int32_t> polygons, int32_t count);
