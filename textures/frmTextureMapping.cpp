#include "textures/frmTextureMapping.h"

#include "math/AppError.h"

frmTextureMapping& frmTextureMapping::Instance() {
    static frmTextureMapping editor;
    return editor;
}

void frmTextureMapping::ResetSelections() {
    selPts_.count = 0;
    selPtsPartOfSelPols_.count = 0;
}

void frmTextureMapping::SetSelPts_And_OwnerPols(std::span<const int32_t> points,
                                                std::span<const int32_t> ownerPols, int32_t count) {
    Replace(selPts_, points, ownerPols, count);
}

void frmTextureMapping::SetSelPtsPartOfSelPols_And_OwnerPols(std::span<const int32_t> points,
                                                             std::span<const int32_t> ownerPols,
                                                             int32_t count) {
    Replace(selPtsPartOfSelPols_, points, ownerPols, count);
}

void frmTextureMapping::Replace(PointList& list, std::span<const int32_t> points,
                                std::span<const int32_t> ownerPols, int32_t count) {
    if (count < 0 || (count > 0 && (static_cast<size_t>(count) >= points.size() ||
                                    static_cast<size_t>(count) >= ownerPols.size())))
        throw AppError(errSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    const auto end = static_cast<size_t>(count) + 1;
    list.points.assign(1, 0);
    list.ownerPols.assign(1, 0);
    if (count > 0) {
        list.points.insert(list.points.end(), points.begin() + 1, points.begin() + end);
        list.ownerPols.insert(list.ownerPols.end(), ownerPols.begin() + 1, ownerPols.begin() + end);
    }
    list.count = count;
}
