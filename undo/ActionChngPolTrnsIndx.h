#pragma once

#include "undo/LoadedTextures.h"
#include "undo/UndoRecord.h"

#include <cstdint>
#include <vector>

// The record of a transparent colour picked for a polygon's bitmap (action code 35), for that
// polygon alone or for every polygon of its group that showed the same bitmap handle. The colour
// lives in the bitmap as a palette index, so Undo and Redo give the recorded polygons the former
// or the new index through the world document's SetPolygonProperty, as the pick does; the polygon
// panel follows. A bitmap deleted since leaves nothing to load: the record then changes nothing.
// The copy of the bitmap with the new index, when the pick loaded it, leaves the world on Undo and
// comes back on Redo.
class ActionChngPolTrnsIndx : public UndoRecord {
public:
    void Undo() override;
    void Redo() override;
    void Release() override { loaded_.Release(); }

    void SetSel_PolandFatherGrp(int32_t polygon, int32_t fatherGroup);
    // True collects, once, the father group's polygons whose bitmap handle is the polygon's.
    void SetAffectAllPolsWithSameMapNameFlag(bool flag);
    void SetPrevTrnsIndx(int32_t index) { prev_ = index; }
    void SetNewTrnsIndx(int32_t index) { new_ = index; }
    // The bitmap with the new index, which the pick loaded into the world.
    void SetLoadedBitmap(int32_t bitmap) { loaded_.AddBitmap(bitmap); }

    int32_t Polygon() const { return polygon_; }
    bool AllPolygons() const { return all_; }
    const std::vector<int32_t>& Polygons() const { return polygons_; }
    int32_t PrevTrnsIndx() const { return prev_; }
    int32_t NewTrnsIndx() const { return new_; }

private:
    void Apply(int32_t index) const;

    int32_t polygon_ = 0;
    bool all_ = false;
    std::vector<int32_t> polygons_;
    int32_t prev_ = -1;
    int32_t new_ = -1;
    int32_t father_ = 0;
    LoadedTextures loaded_;
};
