// Weld of selected points. The selected points are first grouped by exact position (welded
// entries); each entry's cell is its position divided by the threshold, rounded half to even on
// each axis. Cells are found through a hash on their three keys and numbered in order of
// creation, which gives the same cells, members and order as searching the cells one by one.
// A cell of several entries moves every point of its entries to the average of the entries'
// positions, rounded to 6 decimals; cells of one entry are written back rounded, so after a
// weld every selected point lies on the 6-decimal grid.
#include "selection/WeldSelectedPoints.h"

#include "app/ErrorHandling.h"
#include "app/Globals.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/StatusLine.h"
#include "engine/Qor.h"
#include "math/AppError.h"
#include "scene/Document.h"
#include "scene/PolygonHelpers.h"
#include "scene/SceneHub.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "scene/WeldedPoints.h"
#include "selection/SelectionHost.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "undo/ActionWeldSelPts.h"

#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

namespace {

const QString kForm = QStringLiteral("Form1");

// Message-table entries of the command.
constexpr int kNoPointsSelected = 31;
constexpr int kNothingWithinThreshold = 73;
constexpr int kThresholdTooSmall = 74;

struct CellKey {
    int32_t x, y, z;
    bool operator==(const CellKey&) const = default;
};

struct CellKeyHash {
    std::size_t operator()(const CellKey& k) const noexcept {
        std::size_t h = static_cast<uint32_t>(k.x);
        h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(k.y);
        h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(k.z);
        return h;
    }
};

// The cell key of one coordinate; false when it lies beyond 32 bits.
bool CellIndex(double coordinate, double threshold, int32_t& key) {
    const double k = std::nearbyint(coordinate / threshold); // the default mode: half to even
    if (!(k >= std::numeric_limits<int32_t>::min() && k <= std::numeric_limits<int32_t>::max()))
        return false;
    key = static_cast<int32_t>(k);
    return true;
}

double RoundTo6(double v) {
    return std::nearbyint(v * 1e6) / 1e6;
}

std::array<double, 3> PointXyz(int32_t point) {
    std::array<double, 3> p{};
    QOR_point_get_xyz(point, p.data());
    return p;
}

// The status bar's progress display for the time of the weld, left on every way out.
class ProgressMode {
public:
    explicit ProgressMode(int32_t max) {
        GetStatusLine().SetProgressMode(true);
        GetStatusLine().SetProgressMax(max);
    }
    ~ProgressMode() {
        try {
            GetStatusLine().SetProgressMode(false);
        } catch (...) {
        }
    }
    ProgressMode(const ProgressMode&) = delete;
    ProgressMode& operator=(const ProgressMode&) = delete;
    void SetMax(int32_t max) { GetStatusLine().SetProgressMax(max); }
    void SetCurrent(int32_t value) { GetStatusLine().SetProgressCurrent(value); }
};

// One point's position before the weld moved it, to put it back after a failure.
struct Moved {
    int32_t point;
    std::array<double, 3> xyz;
};

} // namespace

QString WeldThresholdTextToKeep(const QString& text, const QString& lastAccepted) {
    return NumericValue(text) ? text : lastAccepted;
}

bool WeldSelectedPoints(double& threshold) {
    if (threshold == 0)
        return false;
    threshold = std::fabs(threshold);

    std::vector<WeldedPoints> entries;
    const std::span<const int32_t> all = Sel().SelPtsArray();
    BuildPtsWeldedPoints(all.subspan(1, static_cast<std::size_t>(Sel().NumOfSelPts())), entries,
                         Sel().SelPtsAvgCenter());
    const auto nW = static_cast<int32_t>(entries.size());

    bool merged = false;
    try {
        ProgressMode progress(nW);

        // Cells in order of creation, each with its entries (0-based into entries).
        std::vector<std::vector<int32_t>> cells;
        std::unordered_map<CellKey, std::size_t, CellKeyHash> cellOf;
        cellOf.reserve(entries.size());
        for (int32_t i = 0; i < nW; ++i) {
            progress.SetCurrent(i + 1);
            const std::array<double, 3> p = PointXyz(entries[static_cast<std::size_t>(i)].Point(1));
            CellKey key{};
            if (!CellIndex(p[0], threshold, key.x) || !CellIndex(p[1], threshold, key.y) ||
                !CellIndex(p[2], threshold, key.z)) {
                throw AppError(errOverflow, QStringLiteral("Overflow"));
            }
            const auto [it, fresh] = cellOf.try_emplace(key, cells.size());
            if (fresh)
                cells.emplace_back();
            cells[it->second].push_back(i);
        }

        // Each cell's target position, before any point moves.
        progress.SetMax(static_cast<int32_t>(cells.size()));
        std::vector<std::array<double, 3>> targets(cells.size());
        for (std::size_t c = 0; c < cells.size(); ++c) {
            progress.SetCurrent(static_cast<int32_t>(c + 1));
            std::array<double, 3> sum{0, 0, 0};
            if (cells[c].size() != 1)
                merged = true;
            for (const int32_t m : cells[c]) {
                const std::array<double, 3> p = PointXyz(entries[static_cast<std::size_t>(m)].Point(1));
                for (int a = 0; a < 3; ++a)
                    sum[a] += p[a];
            }
            const double reciprocal = 1.0 / static_cast<double>(cells[c].size());
            for (int a = 0; a < 3; ++a)
                targets[c][a] = RoundTo6(sum[a] * reciprocal);
        }

        // A weld that merges nothing leaves every point where it was.
        if (merged) {
            std::vector<Moved> moved;
            try {
                for (std::size_t c = 0; c < cells.size(); ++c)
                    for (const int32_t m : cells[c]) {
                        const WeldedPoints& entry = entries[static_cast<std::size_t>(m)];
                        for (int32_t q = 1; q <= entry.NumOfPts(); ++q) {
                            const int32_t pt = entry.Point(q);
                            moved.push_back({pt, PointXyz(pt)});
                            QOR_point_set_xyz(pt, targets[c].data());
                        }
                    }
            } catch (...) {
                for (auto it = moved.rbegin(); it != moved.rend(); ++it)
                    QOR_point_set_xyz(it->point, it->xyz.data());
                throw;
            }
        }
    } catch (...) {
        const AppError e = CurrentError();
        if (e.Number() == errOverflow)
            MsgBox(gStr[kThresholdTooSmall], vbInformation);
        else
            ReportUnexpectedError(e.Number(), e.Description(),
                                  BuildErrorSource(e.Source(), kForm, QStringLiteral("WeldSelectedPoints")));
        return false;
    }
    if (!merged) {
        MsgBox(gStr[kNothingWithinThreshold], vbInformation);
        return false;
    }
    return true;
}

void cmdWeld_Click(const QString& thresholdText) {
    ReportFailuresOf(kForm, "cmdWeld_Click", [&] {
        if (Sel().NumOfSelPts() == 0) {
            MsgBox(gStr[kNoPointsSelected], vbInformation);
            return;
        }
        std::shared_ptr<ActionUndoRedo> entry = NewUndoEntry(ActionCode::WeldSelPts);
        entry->Record<ActionWeldSelPts>()->SetSelPtsAndOldLocs(Sel().SelPtsArray(), Sel().NumOfSelPts());
        const std::optional<double> value = NumericValue(thresholdText);
        if (!value)
            throw AppError(errTypeMismatch, QStringLiteral("Type mismatch"));
        double threshold = *value;
        if (!WeldSelectedPoints(threshold)) {
            // Nothing merged, but the selected points were rounded: those that left their welded
            // neighbours part from them, and nothing is welded anew.
            Sel().WorldMoved(Selection::Moved::GroupParts);
            return;
        }
        ValidateGroupPolygons(Sel().SelectedEntity());
        // The points merged are welded now: the table is built again, and the moves and scales
        // of the selection start from its centre. The entry, made before, gives back the table
        // the weld found.
        Sel().WorldMoved(Selection::Moved::Welds);
        entry->Record<ActionWeldSelPts>()->SetNewLocs(Sel().SelPtsArray(), Sel().NumOfSelPts());
        PushUndoEntry(std::move(entry));
        GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
    });
}
