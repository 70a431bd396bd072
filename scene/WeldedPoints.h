#pragma once

#include "math/Maths.h"
#include "scene/WeldPtRecord.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

// The (point, polygon) pairs that lie at one position, in order of addition, pairs numbered
// from 1. A point occurs at most once.
class Document;

class WeldedPoints {
public:
    WeldedPoints();
    WeldedPoints(const WeldedPoints& other);
    WeldedPoints& operator=(const WeldedPoints& other);
    // Defined where Spill is complete.
    WeldedPoints(WeldedPoints&&) noexcept;
    WeldedPoints& operator=(WeldedPoints&&) noexcept;
    ~WeldedPoints();

    int32_t NumOfPts() const { return numOfPts_; }
    void AddPt(int32_t point, int32_t polygon);
    // Pair i's point or polygon. Indexes 0 to the present capacity are accepted and read 0 where
    // no pair is; others raise error 9.
    int32_t Point(int32_t i) const;
    int32_t CorrsPol(int32_t i) const;
    // Removes the point's pair when present; the later pairs close the gap. Always true.
    bool RemovePt(int32_t point);

private:
    struct Spill;
    int32_t* Pts();
    int32_t* Pols();
    const int32_t* Pts() const;
    const int32_t* Pols() const;

    // Most positions hold a few points: those pairs sit in the entry itself, so a table of a
    // million entries makes no allocation per entry and stays small. Index 0 is unused.
    static constexpr int32_t kInline = 5;
    int32_t numOfPts_ = 0;
    int32_t capacity_ = kInline - 1; // pairs the arrays hold
    std::array<int32_t, kInline> pts_{}, pols_{};
    std::unique_ptr<Spill> spill_; // the arrays once they outgrow the inline ones
};

// ---- The welded-points table of the group being edited --------------------------------------
// One entry per distinct position, entries numbered from 1 in the order the builders made them.
// The table is not told when its group changes: the selection builds it at the moments polygon
// editing needs it (Selection::Moved::Welds), the polygon edits keep it up to date, and each undo
// entry gives back the table its Undo or Redo returns to.

// Most entries the table holds; one more raises error 9.
inline constexpr int32_t MaxWeldedPtsEntries = 1048575;

int32_t NumOfWeldedPts();
// Entry k, 1 to NumOfWeldedPts(); error 9 otherwise. A reference lasts until the table changes.
const WeldedPoints& WeldedPts(int32_t k);
// The same for the table of doc's world, current or not.
int32_t NumOfWeldedPts(Document& doc);
const WeldedPoints& WeldedPts(Document& doc, int32_t k);
// Entry k to change in place (error 9 outside 1 to NumOfWeldedPts()); what the undo entries keep
// stays as it was.
WeldedPoints& EditWeldedPts(int32_t k);
// The group the table was built for; 0 while it describes none.
int32_t WeldedPtsGroup();
// Empties the table and gives back its memory (a rebuild keeps it for the next table).
void ReleaseWeldedPts();

// The table as it stands, kept unchanged whatever happens to the table afterwards: what an undo
// entry gives back. Null without an open world.
struct WeldedPtsTable;
using WeldedPtsSnapshot = std::shared_ptr<const WeldedPtsTable>;
WeldedPtsSnapshot SnapshotWeldedPts();
// Makes snapshot the table again, whichever group it names; a null snapshot leaves the table as
// it is. True when it was put back.
bool RestoreWeldedPts(const WeldedPtsSnapshot& snapshot);

// Rebuilds the table for the group: points at exactly equal positions share an entry; entries
// follow the octants about the group's location, then the engine's walk order.
void BuildGroupWeldedPoints(int32_t group);
// The same entries appended to destination instead, the table left as it is.
void BuildGroupWeldedPointsInto(int32_t group, std::vector<WeldedPoints>& destination);

// Takes out of group's table what no longer holds of it, joining nothing: the points no longer
// of the group's polygons, and the points that no longer lie with the first of their entry
// (within 1E-09 on each axis), which go into new entries at the end, those of one entry that lie
// together sharing one. Entries left empty go. Nothing happens while the table is another
// group's. True when the table changed.
bool PartWeldedPoints(int32_t group);

// Welds a bucket's free records into new entries at the end of destination: each entry opens with
// the first free record of its exact position and collects the later free records there, which
// are marked welded. Every pair carries polygon 0.
void WeldBucketPointsInto(std::span<WeldPtRecord> bucket, std::vector<WeldedPoints>& destination);

// Welds the given points into destination (appended to) instead of the table, splitting them
// about centre; the table is left as it is (the weld command decides what becomes of it).
void BuildPtsWeldedPoints(std::span<const int32_t> points, std::vector<WeldedPoints>& destination,
                          const Vector3D& centre);

// The entry holding the point, 0 when none.
int32_t FindWeldedPointsEntry(int32_t point);

// Takes the polygon's points out of their entries, dropping entries left empty.
void RemovePolFromWeldedPoints(int32_t polygon);
// Puts each point of the polygon into the first entry whose first point lies within 1E-09 on
// every axis, or into a new entry at the end.
void AddPolToWeldedPoints(int32_t polygon);
// The same for many polygons at once, with the result of calling the single-polygon forms for
// each in turn; the table is indexed once, so the cost grows with the points, not with their
// product with the table's size.
void RemovePolsFromWeldedPoints(std::span<const int32_t> polygons);
void AddPolsToWeldedPoints(std::span<const int32_t> polygons);
// Drops entry k; later entries move down one place.
void RemoveWeldedPointsEntry(int32_t k);

// The main window's busy cursor, shown while a builder works (false: busy, true: normal again).
// Nothing is shown until the main window sets it.
void SetWeldBusyCursor(std::function<void(bool restore)> setMousePtrToHourGlass);
