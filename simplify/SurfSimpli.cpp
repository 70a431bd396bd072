/*
 * Drives the reduction of one engine group: copies its polygons into a private mesh, contracts one
 * candidate edge after another until the target or another stop is reached, and writes what is
 * left as a new group. Reduce runs these three stages in order; ReduceMesh runs the middle one
 * alone. The mesh, the current triangle count and the waiting candidate edge outlive a call, which
 * is what lets a later, lower target continue. Events are let through between contractions, so the
 * guarded entry points test reducing_ before they touch the mesh.
 */
#include "simplify/SurfSimpli.h"

#include "app/Globals.h"
#include "engine/Qor.h"
#include "math/AppError.h"
#include "math/MathChecks.h"
#include "simplify/SimpFlagScope.h"
#include "simplify/SimpHost.h"
#include "simplify/SimpProgress.h"

#include <cmath>

namespace {

// Texts used when the owner gave none, by entry 1 to 6 ("Simplyfing" as it has always read).
const char* const kBuiltInMsgs[7] = {"",
                                     "Simplyfing",
                                     "Can't simplify further!",
                                     "Improper Texture coordinates found. Defaulting!",
                                     "Invalid Tri - EvaluatePlaneOfAffectedTris",
                                     "Extracting Triangles",
                                     "Building Output"};
constexpr int32_t kMsgSimplifying = 1;
constexpr int32_t kMsgCannotSimplify = 2;
constexpr int32_t kMsgExtracting = 5;
constexpr int32_t kMsgBuildingOutput = 6;

// The lower bound the driver gives every candidate search.
constexpr double kSearchFloor = -1e21;
// Queued events run at most this often during a reduction.
constexpr auto kPumpInterval = std::chrono::milliseconds(5);

// The cost rounded to two decimals, halves to even, is above 0.
bool RoundsAboveZero(double Cost) {
    // A cost of 0.004 becomes 0.4 and rounds to 0, so it still counts as no error; 0.006 becomes
    // 0.6, rounds to 1 and ends a zero-error run. Slightly negative costs from rounding noise pass
    // as well.
    return std::nearbyint(Cost * 100) > 0;
}

// Raises when the engine refused a step of building the output.
void Require(int32_t Result, const char* Function) {
    // Serves both status results and new handles, since 0 means failure for either.
    if (Result == 0)
        throw AppError(errInternal,
                       QStringLiteral("The engine refused %1 while building the simplified group")
                           .arg(QLatin1String(Function)));
}

} // namespace

// Members are built in the order the class declares them, not in the order of this list: options_,
// mesh_ and selection_ must stay declared ahead of the members that are handed them here. The
// callback holds this, so the object has to stay where it was built.
SurfSimpli::SurfSimpli(SimpSearch Form)
    : mesh_(Form), cost_(mesh_, options_), search_(mesh_),
      contraction_(mesh_, options_, cost_, selection_, [this](int32_t Entry) { Caption(Entry); }) {}

// PumpEvents can bring a caller back into this object in the middle of a run; raising here keeps
// such a call from replacing the mesh between two contractions.
void SurfSimpli::RefuseWhileReducing() const {
    if (reducing_)
        throw AppError(errInternal, QStringLiteral("The simplifier is busy with a reduction"));
}

void SurfSimpli::AddTriangle(const TriCorner& P1, const TriCorner& P2, const TriCorner& P3,
                             const PlaneEquation& Plane, int32_t Bitmap, double Brightness,
                             const TriColor& Color) {
    RefuseWhileReducing();
    mesh_.AddTriangle(P1, P2, P3, Plane, Bitmap, Brightness, Color);
}

void SurfSimpli::Reset() {
    RefuseWhileReducing();
    ClearMesh();
}

// Reduce calls this with reducing_ already set, so the guard sits in Reset instead. With curGroup_
// back at 0, a reading that fails later leaves no group on record, and the next Reduce reads its
// group anew.
void SurfSimpli::ClearMesh() {
    mesh_.Reset();
    candEdge_ = -1;
    search_.CandCost = 0;
    curTriCount_ = 0;
    curGroup_ = 0;
    resumeReduction_ = false;
    curValidPt_ = curValidEdge_ = curValidTri_ = 0;
}

void SurfSimpli::RestoreGeomFromCopy() {
    RefuseWhileReducing();
    mesh_.RestoreGeomFromCopy();
}

void SurfSimpli::SelectMultiplePoints(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool IgnoreBackfaced) {
    selection_.SelectMultiplePoints(X1, Y1, X2, Y2, IgnoreBackfaced, mesh_, host_);
}

void SurfSimpli::SetLocaleMessages(std::span<const QString> Msgs) {
    // Seven entries are needed although entry 0 is skipped. The test precedes the copying, so a
    // span that is too short leaves the earlier texts untouched.
    if (Msgs.size() < localeMsgs_.size())
        RaiseRunTimeError(errSubscriptOutOfRange);
    for (size_t k = 1; k < localeMsgs_.size(); ++k)
        localeMsgs_[k] = Msgs[k];
}

QString SurfSimpli::LocaleMsg(int32_t Entry) const {
    // Entry is not range-checked: it indexes two tables of seven elements and has to lie within
    // them.
    const QString& given = localeMsgs_[static_cast<size_t>(Entry)];
    return given.isEmpty() ? QString::fromLatin1(kBuiltInMsgs[Entry]) : given;
}

void SurfSimpli::Caption(int32_t Entry) {
    if (progressLabel_)
        progressLabel_->SetCaption(LocaleMsg(Entry));
}

void SurfSimpli::PumpEvents() {
    if (!host_)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastPump_ < kPumpInterval)
        return;
    // Stored before the host runs, so the interval counts from the start of one pump to the start
    // of the next. With contractions of 2 ms and quick events, calls 2 and 4 ms after a pump
    // return at once and the one at 6 ms pumps again.
    lastPump_ = now;
    host_->PumpEvents();
}

void SurfSimpli::Reduce(int32_t Target, int32_t Group, bool ProtectTexSeams, SimpProgressBar* ProgressBar,
                        SimpProgressLabel* ProgressLabel, bool ProcessGeomOnly, bool LockSelVertices,
                        bool ProtectColorBndr, int32_t& OutGroup) {
    // Has to come before the flag is raised, or the run would refuse itself.
    RefuseWhileReducing();
    SimpFlagScope busy(reducing_);
    // Drops a request that the previous run took in but ended without using.
    stopRequested_ = false;
    // Assigned in place because cost_ keeps a reference to this very object.
    options_ = {ProtectTexSeams, ProcessGeomOnly, LockSelVertices, ProtectColorBndr};
    progressBar_ = ProgressBar;
    progressLabel_ = ProgressLabel;
    if (Group != curGroup_) {
        ClearMesh();
        ExtractTrisFromGrp(Group);
        curTriCount_ = mesh_.NumTris();
        // A mesh just read has no reduction to resume (nor costs to resume it with).
        FreshSimplification = true;
    }
    ReduceSteps(Target);
    const int32_t result = BuildOutputGrp(Group);
    // Recorded only once the output stands. If building fails for a group just read, curGroup_ is
    // still 0 and the next Reduce reads the group again; OutGroup is not written either.
    curGroup_ = Group;
    OutGroup = result;
}

// Leaves FreshSimplification alone, unlike the reading branch of Reduce. The owner sets it before
// the first ReduceMesh; otherwise a target below the count is taken as a continuation, with no
// candidate edge to continue from.
void SurfSimpli::TakeMeshAsRead() {
    RefuseWhileReducing();
    mesh_.MakeGeomCopy();
    curTriCount_ = mesh_.NumTris();
}

void SurfSimpli::ReduceMesh(int32_t Target, const SimpOptions& Options, SimpProgressBar* ProgressBar,
                            SimpProgressLabel* ProgressLabel) {
    RefuseWhileReducing();
    SimpFlagScope busy(reducing_);
    stopRequested_ = false;
    options_ = Options;
    progressBar_ = ProgressBar;
    progressLabel_ = ProgressLabel;
    ReduceSteps(Target);
}

void SurfSimpli::ReduceSteps(int32_t Target) {
    // With 1000 triangles read and 400 left, a target of 300 goes on from the 400, while 600
    // restores the 1000 first. Continuing computes no quadrics, borders or costs anew, so changed
    // options take effect there only if FreshSimplification was set.
    if (Target <= curTriCount_ && !FreshSimplification) {
        resumeReduction_ = true;
    } else {
        FreshSimplification = false;
        mesh_.RestoreGeomFromCopy();
        resumeReduction_ = false;
        curTriCount_ = mesh_.NumTris();
    }
    SimplifyLoop(Target);
}

void SurfSimpli::SimplifyLoop(int32_t Target) {
    // Nothing to look for in a mesh without triangles.
    if (UptoZeroErr && mesh_.NumTris() == 0)
        return;
    Caption(kMsgSimplifying);
    const auto cannotSimplify = [this] {
        if (host_)
            host_->ShowMessage(LocaleMsg(kMsgCannotSimplify));
    };
    if (!resumeReduction_) {
        // Costs come last: each edge sums the quadrics of its two end points, so the face and the
        // border parts must both be in by then.
        cost_.EvaluateQuadricsOfAllPts();
        cost_.EvaluateBorderEdges();
        if (options_.LockSelVertices)
            selection_.LockSelectedPts(mesh_);
        cost_.EvaluateCostOfAllEdges();
        search_.CandCost = kSearchFloor;
        candEdge_ = 0;
        candEdge_ = search_.FindCandidateEdge(0);
        // The -1 stays in candEdge_, so a later continued run meets the test for a missing edge in
        // the loop below.
        if (candEdge_ == -1) {
            cannotSimplify();
            return;
        }
    }
    if (progressBar_) {
        // NumTris still counts the removed triangles, so progress is measured from the mesh as
        // read, also in a continued run. From 1000 to 400 the maximum is 601 and the value reaches
        // about 600.
        progressBar_->SetMax(static_cast<float>(mesh_.NumTris() - Target + 1));
        progressBar_->SetMin(0);
    }
    // Each pass judges the candidate found by the pass before and contracts it only when no exit
    // applies. Leaving through the stop, zero-error or target test keeps that edge and its cost,
    // ready for a continued run.
    for (;;) {
        // A stop asked for from an event let through ends the run as if the target were met.
        if (stopRequested_)
            break;
        if (UptoZeroErr && RoundsAboveZero(search_.CandCost))
            break;
        if (curTriCount_ <= Target)
            break;
        // A run that ended with no edge left resumes without one: say so again and stop.
        if (candEdge_ < 1) {
            cannotSimplify();
            break;
        }
        // One contraction can remove several triangles: an edge shared by two takes both, so 401
        // with a target of 400 may end at 399. The bar update below therefore skips values beyond
        // its maximum.
        curTriCount_ -= contraction_.ContractEdge(candEdge_);
        if (progressBar_) {
            const float done = static_cast<float>(mesh_.NumTris() - curTriCount_);
            if (progressBar_->Max() >= done)
                progressBar_->SetValue(done);
        }
        // Runs when the contraction is complete and counted. A stop requested here is honoured
        // only after the next search, so candEdge_ no longer names the contracted edge when the
        // run ends.
        PumpEvents();
        search_.CandCost = kSearchFloor;
        candEdge_ = 0;
        candEdge_ = search_.FindCandidateEdge(0);
        if (candEdge_ == -1) {
            cannotSimplify();
            break;
        }
    }
    if (progressBar_)
        progressBar_->SetValue(0);
}

// Appends to the mesh without clearing it, so the caller empties it first, as Reduce does.
void SurfSimpli::ExtractTrisFromGrp(int32_t Group) {
    Caption(kMsgExtracting);
    const int32_t polygons = QOR_group_get_number_of_polygons(Group);
    if (progressBar_) {
        progressBar_->SetMax(static_cast<float>(polygons));
        progressBar_->SetValue(0);
    }
    QOR_engine_set_speaker_mode(0);
    QOR_group_get_center_of_mass(Group, mesh_.GroupCentre.data());
    mesh_.Reserve(polygons);
    for (int32_t polygon = QOR_group_get_first_polygon(Group); polygon != 0;) {
        const int32_t bitmap = QOR_polygon_get_bitmap_handle(polygon);
        TriColor color{};
        QOR_polygon_get_color(polygon, &color[0], &color[1], &color[2]);
        const double brightness = QOR_polygon_get_brightness(polygon);
        // Only the first three points of a polygon are read.
        std::array<TriCorner, 3> corners{};
        int32_t point = QOR_polygon_get_first_point(polygon);
        // The offsets follow the TriCorner layout: position at 0, texture coordinates at 3,
        // brightness at 5, normal at 6. The engine writes straight into the array, so a change of
        // layout has to be repeated here.
        for (TriCorner& corner : corners) {
            QOR_point_get_bitmap_xy(point, &corner[3]);
            corner[5] = QOR_point_get_brightness(point);
            QOR_point_get_normal(point, &corner[6]);
            QOR_point_get_xyz(point, &corner[0]);
            point = QOR_point_get_next_point(point);
        }
        PlaneEquation plane{};
        QOR_polygon_get_plane(polygon, plane.data());
        mesh_.AddTriangle(corners[0], corners[1], corners[2], plane, bitmap, brightness, color);
        polygon = QOR_group_get_next_polygon(Group, polygon);
        if (progressBar_)
            progressBar_->SetValue(progressBar_->Value() + 1);
    }
    if (progressBar_)
        progressBar_->SetValue(0);
    // Taken after the last polygon, since every fresh start restores the mesh from this copy.
    mesh_.MakeGeomCopy();
}

int32_t SurfSimpli::BuildOutputGrp(int32_t Group) {
    Caption(kMsgBuildingOutput);
    if (progressBar_)
        progressBar_->SetValue(0);
    const int32_t newGroup = QOR_group_create("Simplified_version");
    Require(newGroup, "QOR_group_create");
    // A group that could not be built whole is deleted and the failure reported, never handed
    // on as a result.
    int32_t polygon = 0;
    try {
        Vector3D location{};
        Require(QOR_group_get_location(Group, &location[0], &location[1], &location[2]),
                "QOR_group_get_location");
        Require(QOR_group_set_rotate_reference_point(newGroup, location.data()),
                "QOR_group_set_rotate_reference_point");
        TriCorner c1{}, c2{}, c3{};
        int32_t bitmap = 0;
        double brightness = 0;
        TriColor color{};
        // This call also fills the variables for the first turn of the loop, which is why the loop
        // fetches the next triangle at its end.
        if (mesh_.GetFirstTriangle(c1, c2, c3, bitmap, brightness, color) == -1) {
            // Nothing valid is left: an empty group would only linger in the world.
            QOR_group_delete_members(newGroup);
            return 0;
        }
        bool first = true;
        do {
            polygon = QOR_polygon_create();
            Require(polygon, "QOR_polygon_create");
            Require(QOR_polygon_set_group(polygon, newGroup), "QOR_polygon_set_group");
            for (const TriCorner* corner : {&c1, &c2, &c3}) {
                // The engine takes six values per point, so the corner's normal is left out.
                const double values[6] = {(*corner)[0], (*corner)[1], (*corner)[2],
                                          (*corner)[3], (*corner)[4], (*corner)[5]};
                Require(QOR_polygon_add_point(polygon, values), "QOR_polygon_add_point");
            }
            Require(QOR_engine_add_polygon(polygon), "QOR_engine_add_polygon");
            Require(QOR_polygon_set_color_fill(polygon, color[0], color[1], color[2]),
                    "QOR_polygon_set_color_fill");
            Require(QOR_polygon_set_brightness(polygon, CLng(brightness)), "QOR_polygon_set_brightness");
            if (bitmap != 0)
                Require(QOR_polygon_set_bitmap_fill(polygon, bitmap), "QOR_polygon_set_bitmap_fill");
            // Marks the polygon as finished. A later failure then removes it through the new group
            // alone and not a second time by its own handle.
            polygon = 0;
            if (!first && progressBar_)
                progressBar_->SetValue(progressBar_->Value() + 1);
            first = false;
        } while (mesh_.GetNextTriangle(c1, c2, c3, bitmap, brightness, color) != -1);
        if (progressBar_)
            progressBar_->SetValue(0);
        if (progressLabel_)
            progressLabel_->SetCaption(QString());
    } catch (...) {
        // A polygon still under construction may not have joined the group yet, so it is deleted
        // by its handle before the group's members go.
        if (polygon != 0)
            QOR_polygon_delete(polygon);
        QOR_group_delete_members(newGroup);
        throw;
    }
    return newGroup;
}
