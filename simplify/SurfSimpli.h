#pragma once

#include "simplify/SimpCandidateSearch.h"
#include "simplify/SimpContraction.h"
#include "simplify/SimpMesh.h"
#include "simplify/SimpPointSelection.h"
#include "simplify/SimpQuadricCost.h"

#include <QString>
#include <array>
#include <chrono>
#include <cstdint>
#include <span>

class QObject;
class SimpHost;
class SimpProgressBar;
class SimpProgressLabel;

// Surface simplification: reduces one group of the world to a target triangle count by
// contracting edges in the order of their quadric error cost (quadric error metrics after
// Garland and Heckbert, 1997), under options that constrain open edges, bitmap and texture
// seams and colour boundaries with perpendicular planes, and that keep selected vertices.
// The group's triangles are copied into a mesh of its own (SimpMesh), reduced there, and
// written back as a new group "Simplified_version"; the group as read is kept, so a reduction
// to a lower target continues the last one, and anything else starts again from that copy.
//
// The object works without windows: progress goes to the bar and label handed to Reduce,
// messages, event pumping and modifier keys to the host.
class SurfSimpli {
public:
    explicit SurfSimpli(SimpSearch Form = SimpSearch::Fast);
    SurfSimpli(const SurfSimpli&) = delete;
    SurfSimpli& operator=(const SurfSimpli&) = delete;

    // Zero-error mode: the reduction stops before the first contraction whose cost, rounded to
    // two decimals, is above 0.
    bool UptoZeroErr = false;
    // Set by the owner when an option or the vertex selection changed, and before the first
    // reduction of a group: the next Reduce starts again from the copy and clears it.
    bool FreshSimplification = false;

    void AddTriangle(const TriCorner& P1, const TriCorner& P2, const TriCorner& P3,
                     const PlaneEquation& Plane, int32_t Bitmap, double Brightness, const TriColor& Color);
    // Reduces Group to Target triangles and writes the result as a new engine group, whose
    // handle goes to OutGroup. ProgressBar and ProgressLabel may be null. A failure reaches the
    // caller as an AppError; the mesh stays as the failure left it. A second Reduce while one
    // runs (from an event let through) is refused with an error.
    void Reduce(int32_t Target, int32_t Group, bool ProtectTexSeams, SimpProgressBar* ProgressBar,
                SimpProgressLabel* ProgressLabel, bool ProcessGeomOnly, bool LockSelVertices,
                bool ProtectColorBndr, int32_t& OutGroup);
    // The stored cost of an edge, valid or not; -1 outside the edge table.
    double GetEdgCost(const int32_t& Edge) const { return cost_.GetEdgCost(Edge); }
    int32_t GetFirstTriangle(TriCorner& C1, TriCorner& C2, TriCorner& C3, int32_t& Bitmap, double& Brightness,
                             TriColor& Color) {
        return mesh_.GetFirstTriangle(C1, C2, C3, Bitmap, Brightness, Color);
    }
    int32_t GetNextTriangle(TriCorner& C1, TriCorner& C2, TriCorner& C3, int32_t& Bitmap, double& Brightness,
                            TriColor& Color) {
        return mesh_.GetNextTriangle(C1, C2, C3, Bitmap, Brightness, Color);
    }
    // Empties the mesh; GroupCentre, the copy, the options, the texts and the selection stay.
    void Reset();
    void RestoreGeomFromCopy();
    // Selects points of the group as read by a rectangle in the pixels of the engine's current
    // view (two opposite corners), as the modifier keys say; see SimpPointSelection.
    void SelectMultiplePoints(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool IgnoreBackfaced);
    void ResetPtSelection() { selection_.ResetPtSelection(); }
    // Entries 1 to 6 of Msgs (entry 0 is not read) become the progress captions and messages.
    void SetLocaleMessages(std::span<const QString> Msgs);
    void SetHost(SimpHost* Host) { host_ = Host; }

    // For tests and benchmarks, which build meshes with AddTriangle instead of reading a group:
    // takes the mesh as if it had just been read (its backup copy, the current count), and runs
    // a reduction on it without the engine (Reduce without reading and writing).
    void TakeMeshAsRead();
    void ReduceMesh(int32_t Target, const SimpOptions& Options, SimpProgressBar* ProgressBar = nullptr,
                    SimpProgressLabel* ProgressLabel = nullptr);

    // Reduce's border with the engine, open to tests: reads the group's polygons (the first
    // three points of each) into the empty mesh and takes the backup copy; writes the valid
    // triangles into a new group "Simplified_version" turning about Group's location and
    // returns it (0, leaving the empty group, when no triangle is valid). A group that cannot
    // be built whole is deleted and the failure raised.
    void ExtractTrisFromGrp(int32_t Group);
    int32_t BuildOutputGrp(int32_t Group);

    // Asks a running reduction to stop after the contraction under way; its result so far is
    // written out as usual. A request made while none runs is dropped.
    void RequestStop() {
        if (reducing_)
            stopRequested_ = true;
    }
    bool IsReducing() const { return reducing_; }

    // Stepping through the valid triangles, edges and points of the working mesh: the next or
    // previous valid one after the cursor becomes the cursor and is returned; 0 when there is
    // none, the cursor staying where it was. Reset puts the cursors on 0.
    int32_t GetNextValidTri();
    int32_t GetPrevValidTri();
    int32_t GetNextValidEdge();
    int32_t GetPrevValidEdge();
    int32_t GetNextValidPt();
    int32_t GetPrevValidPt();

    // Debug drawing over the preview being painted (OverlayDC), through the engine's projection:
    // triangles green, edges red (constrained ones blue), points blue, edge targets yellow. None
    // draws without a paintable area, and none changes the mesh. Composite views skip invalid
    // elements; the point and edge views, and DisplayPoint, end silently on a bad index.
    void DisplayTriAndAssEdges(int32_t Tri);
    void DisplayEdgeAndAssTris(int32_t Edge);
    void DisplayPtAssEdgsAndAssTris(int32_t Pt);
    void DisplayPoint(int32_t Pt);
    void Pt_DisplayAssociatedEdges(int32_t Pt);
    void Pt_DisplayAssociatedTris(int32_t Pt);
    void DisplayEdge(int32_t Edge, bool Highlight);
    void DisplayTri(int32_t Tri);
    void DisplayMinCostEdge();
    void DrawAllBorderEdges();
    // The valid selected points of the working mesh, with DisplayPoint.
    void DrawSelectedPts();
    // The picture the debug views draw over; null stops all drawing.
    void SetPaintableAreaDC(const QObject* Area) { paintableArea_ = Area; }
    int32_t CurValidPt() const { return curValidPt_; }
    int32_t CurValidEdge() const { return curValidEdge_; }
    int32_t CurValidTri() const { return curValidTri_; }

    const SimpMesh& Mesh() const { return mesh_; }
    SimpMesh& Mesh() { return mesh_; }
    SimpOptions& Options() { return options_; }
    SimpQuadricCost& Cost() { return cost_; }
    SimpCandidateSearch& Search() { return search_; }
    SimpContraction& Contraction() { return contraction_; }
    SimpPointSelection& Selection() { return selection_; }
    const SimpPointSelection& Selection() const { return selection_; }
    int32_t CandEdge() const { return candEdge_; }
    double CandCost() const { return search_.CandCost; }
    int32_t CurTriCount() const { return curTriCount_; }
    int32_t CurGroup() const { return curGroup_; }
    bool ResumeReduction() const { return resumeReduction_; }
    // The text shown for entry 1 to 6: the one given, or the built-in one when it is empty.
    QString LocaleMsg(int32_t Entry) const;

private:
    // Reset without the guard against a running reduction.
    void ClearMesh();
    void ReduceSteps(int32_t Target);
    void SimplifyLoop(int32_t Target);
    void Caption(int32_t Entry);
    void PumpEvents();
    void RefuseWhileReducing() const;
    void DisplayEdgeTarget(int32_t Edge);

    SimpOptions options_;
    SimpMesh mesh_;
    SimpPointSelection selection_;
    SimpQuadricCost cost_;
    SimpCandidateSearch search_;
    SimpContraction contraction_;

    SimpProgressBar* progressBar_ = nullptr;
    SimpProgressLabel* progressLabel_ = nullptr;
    SimpHost* host_ = nullptr;
    std::array<QString, 7> localeMsgs_;
    int32_t curGroup_ = 0;
    int32_t curTriCount_ = 0;
    bool resumeReduction_ = false;
    int32_t candEdge_ = -1;
    bool reducing_ = false;
    bool stopRequested_ = false;
    const QObject* paintableArea_ = nullptr;
    int32_t curValidPt_ = 0;
    int32_t curValidEdge_ = 0;
    int32_t curValidTri_ = 0;
    std::chrono::steady_clock::time_point lastPump_{};
};
