#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Stand-in for the texture-map editor as the undo records reach it: whether it is open, its two
// lists of selected texture points (each point with its owner polygon, entries 1 to the count),
// emptying them and redrawing its view.
class frmTextureMapping {
public:
    static frmTextureMapping& Instance();

    // True exactly while the editor window is open.
    bool Loaded = false;

    void ResetSelections();
    void SetupWithNewZoom() {}
    // The general list of selected points, and the list of those that belong to selected
    // polygons: replaced by entries 1 to count of the given lists.
    void SetSelPts_And_OwnerPols(std::span<const int32_t> points, std::span<const int32_t> ownerPols,
                                 int32_t count);
    void SetSelPtsPartOfSelPols_And_OwnerPols(std::span<const int32_t> points,
                                              std::span<const int32_t> ownerPols, int32_t count);

    struct PointList {
        std::vector<int32_t> points = std::vector<int32_t>(1, 0);
        std::vector<int32_t> ownerPols = std::vector<int32_t>(1, 0);
        int32_t count = 0;
    };
    const PointList& SelPts() const { return selPts_; }
    const PointList& SelPtsPartOfSelPols() const { return selPtsPartOfSelPols_; }

private:
    static void Replace(PointList& list, std::span<const int32_t> points, std::span<const int32_t> ownerPols,
                        int32_t count);

    PointList selPts_;
    PointList selPtsPartOfSelPols_;
};
