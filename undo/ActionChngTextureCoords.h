#pragma once

#include "undo/UndoRecord.h"

#include <cstdint>
#include <span>
#include <vector>

// The record of texture coordinates changed on polygon points (action code 24), by the
// texture-map editor or by planar mapping. It lists the points with the polygon each belongs to
// and reads their (u, v) before and after the edit; Undo and Redo write the pairs of one side
// back and redraw an open texture-map editor.
class ActionChngTextureCoords : public UndoRecord {
public:
    void Undo() override;
    void Redo() override;

    // Appends every point of every selected polygon (SelPolsArray, 1 to NumOfSelPols), in each
    // polygon's order, with that polygon as owner.
    void SetPtsChangedToCurrSel();
    // Replaces the list by entries 1 to count of points and their owner polygons (slot 0
    // unused); a count beyond either list raises "Subscript out of range".
    void SetPtsChangedToGiven(std::span<const int32_t> points, std::span<const int32_t> ownerPols,
                              int32_t count);
    // The listed points' present coordinates, as they are before the edit, and after it.
    void ExtractIniCoordsLoc();
    void ExtractFnlCoordsLoc();

    struct TexturePoint {
        int32_t point = 0;
        int32_t ownerPol = 0;
    };
    // A point's (u, v).
    struct Coords {
        double u = 0;
        double v = 0;
    };
    const std::vector<TexturePoint>& Points() const { return points_; }
    const std::vector<Coords>& IniCoords() const { return before_; }
    const std::vector<Coords>& FnlCoords() const { return after_; }

private:
    void Extract(std::vector<Coords>& into) const;
    void Restore(const std::vector<Coords>& from) const;

    std::vector<TexturePoint> points_;
    std::vector<Coords> before_;
    std::vector<Coords> after_;
};
