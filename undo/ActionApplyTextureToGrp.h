#pragma once

#include "undo/UndoRecord.h"

#include <array>
#include <cstdint>
#include <vector>

// The record of a fill applied to the selected group's polygons or to the selected polygons
// (action code 23): a plain colour (fill type 2), a bitmap (1) or a 2D animation (0). It keeps
// each polygon's own fill before the edit, so Undo gives every polygon back what it had: its
// colour, and over it its animation if it had one, else its bitmap. Redo gives back what the Undo
// took: each polygon's fill as it showed before that Undo, which is the new fill unless a
// texture delete took it away since (the polygon then showed its colour) or gave its polygons
// another. Both go through the world document's SetPolygonFills, as the group's colour button
// does; the panels follow.
class ActionApplyTextureToGrp : public UndoRecord {
public:
    void Undo() override;
    void Redo() override;

    void SetNewFillType(int32_t fillType) { newFillType_ = fillType; }
    void SetNewMapHandle(int32_t bitmap) { newBitmap_ = bitmap; }
    // Red, green and blue, entries 0 to 2.
    void SetNewColor(const std::array<uint8_t, 3>& colour) { newColour_ = colour; }
    void SetNewAnimation(int32_t animation) { newAnimation_ = animation; }
    // The targets with their present fills: every polygon of the selected groups when
    // wholeGroup (SelectedGroups), else the selected polygons (SelPolsArray, 1 to NumOfSelPols).
    // Called before the new fill is applied.
    void SetSelToCurrSel(bool wholeGroup);
    // The groups a whole-group fill reaches: the selected group, or every group of a multiple
    // selection; none for any other selection.
    static std::vector<int32_t> SelectedGroups();

    struct FormerFill {
        int32_t polygon = 0;
        int32_t bitmap = 0;
        int32_t animation = 0;
        std::array<uint8_t, 3> colour{};
    };
    const std::vector<FormerFill>& Targets() const { return targets_; }
    // The targets' polygons, in their order.
    std::vector<int32_t> Polygons() const;
    int32_t NewFillType() const { return newFillType_; }

private:
    static FormerFill FillOf(int32_t polygon);
    static void Show(const std::vector<FormerFill>& fills);

    int32_t group_ = 0;
    bool wholeGroup_ = false;
    std::vector<FormerFill> targets_;
    // The targets' fills as the last Undo found them, for the Redo after it; none before.
    std::vector<FormerFill> undone_;
    int32_t newBitmap_ = 0;
    std::array<uint8_t, 3> newColour_{};
    int32_t newAnimation_ = 0;
    int32_t newFillType_ = 0;
};
