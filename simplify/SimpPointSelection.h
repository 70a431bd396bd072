#pragma once

#include "simplify/SimpMesh.h"

#include <cstdint>
#include <vector>

class SimpHost;

// The vertices the user marked in the preview. A rectangle in the preview's pixels replaces
// the selection, adds to it with Ctrl held or removes from it with Shift held (Ctrl first);
// points are taken from the mesh as read (the backup copy), projected through the engine's
// current camera, optionally only those on a triangle that faces the eye. A selected end point
// survives its edge's contraction, and under the lock option every selected point gets a lock
// quadric, the squared distance to its own position.
class SimpPointSelection {
public:
    // The selected point indices (numbered as in the mesh as read), in the order selected.
    const std::vector<int32_t>& SelectedPts() const { return selected_; }
    int32_t NumSelectedPts() const { return static_cast<int32_t>(selected_.size()); }

    // The rectangle between two opposite corners (a click tests a square 5 pixels wide); the
    // modifier keys come from the host.
    void SelectMultiplePoints(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool IgnoreBackfaced,
                              const SimpMesh& Mesh, SimpHost* Host);
    static void SortRectCorners(const int32_t Corner1[2], const int32_t Corner2[2], int32_t& MinX,
                                int32_t& MinY, int32_t& MaxX, int32_t& MaxY);
    void SelectPtsInRect(int32_t MinX, int32_t MinY, int32_t MaxX, int32_t MaxY, bool IgnoreBackfaced,
                         const SimpMesh& Mesh);
    void AddPtsInRect(int32_t MinX, int32_t MinY, int32_t MaxX, int32_t MaxY, bool IgnoreBackfaced,
                      const SimpMesh& Mesh);
    void RemovePtsInRect(int32_t MinX, int32_t MinY, int32_t MaxX, int32_t MaxY, bool IgnoreBackfaced,
                         const SimpMesh& Mesh);
    bool IsPtSelected(int32_t Pt) const;
    void DeselectPt(int32_t Pt);
    void ResetPtSelection();
    // Adds the lock quadric at its current position to every selected point of the mesh.
    void LockSelectedPts(SimpMesh& Mesh) const;
    // Adds the lock quadric of a point at Pos: the squared distance to it.
    static void AddLock(SimpQuadric& Quadric, const Vector3D& Pos);
    // Changes with every change of the selection.
    uint64_t Version() const { return version_; }

private:
    enum class RectMode { Replace, Add, Remove };
    void WalkRect(RectMode Mode, int32_t MinX, int32_t MinY, int32_t MaxX, int32_t MaxY, bool IgnoreBackfaced,
                  const SimpMesh& Mesh);
    void Append(int32_t Pt);

    std::vector<int32_t> selected_;
    // Whether each point index is in selected_, for a membership test without a walk.
    std::vector<uint8_t> flags_;
    uint64_t version_ = 0;
};
