/*
 * Turns a screen rectangle into a set of mesh point indices and can weight those points so that
 * they resist being moved. The rectangle calls all end in WalkRect, which filters points by
 * validity, facing and projected position, then changes the set through Append, DeselectPt or
 * ResetPtSelection. Those three keep the ordered list, the membership flags and the version in
 * step, so new code that changes the selection should go through them.
 */
#include "simplify/SimpPointSelection.h"

#include "engine/Qor.h"
#include "simplify/SimpHost.h"

#include <algorithm>

namespace {

constexpr int32_t kVkShift = 16;
constexpr int32_t kVkControl = 17;

} // namespace

void SimpPointSelection::SortRectCorners(const int32_t Corner1[2], const int32_t Corner2[2], int32_t& MinX,
                                         int32_t& MinY, int32_t& MaxX, int32_t& MaxY) {
    MinX = std::min(Corner1[0], Corner2[0]);
    MaxX = std::max(Corner1[0], Corner2[0]);
    MinY = std::min(Corner1[1], Corner2[1]);
    MaxY = std::max(Corner1[1], Corner2[1]);
}

void SimpPointSelection::SelectMultiplePoints(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2,
                                              bool IgnoreBackfaced, const SimpMesh& Mesh, SimpHost* Host) {
    const int32_t c1[2] = {X1, Y1};
    const int32_t c2[2] = {X2, Y2};
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    SortRectCorners(c1, c2, minX, minY, maxX, maxY);
    // A click without a drag tests a square 5 pixels wide centred on it.
    if (minX == maxX) {
        // With X1 = X2 = 100 the range becomes 98 to 102, five pixels because WalkRect counts both
        // bounds as inside. Each axis widens by itself, so a perfectly level drag still gets some
        // height.
        minX -= 2;
        maxX += 2;
    }
    if (minY == maxY) {
        minY -= 2;
        maxY += 2;
    }
    // Without a host no key counts as held, and the rectangle replaces the selection.
    if (Host && Host->IsKeyDown(kVkControl))
        AddPtsInRect(minX, minY, maxX, maxY, IgnoreBackfaced, Mesh);
    else if (Host && Host->IsKeyDown(kVkShift))
        RemovePtsInRect(minX, minY, maxX, maxY, IgnoreBackfaced, Mesh);
    else
        SelectPtsInRect(minX, minY, maxX, maxY, IgnoreBackfaced, Mesh);
}

void SimpPointSelection::SelectPtsInRect(int32_t MinX, int32_t MinY, int32_t MaxX, int32_t MaxY,
                                         bool IgnoreBackfaced, const SimpMesh& Mesh) {
    WalkRect(RectMode::Replace, MinX, MinY, MaxX, MaxY, IgnoreBackfaced, Mesh);
}

void SimpPointSelection::AddPtsInRect(int32_t MinX, int32_t MinY, int32_t MaxX, int32_t MaxY,
                                      bool IgnoreBackfaced, const SimpMesh& Mesh) {
    WalkRect(RectMode::Add, MinX, MinY, MaxX, MaxY, IgnoreBackfaced, Mesh);
}

void SimpPointSelection::RemovePtsInRect(int32_t MinX, int32_t MinY, int32_t MaxX, int32_t MaxY,
                                         bool IgnoreBackfaced, const SimpMesh& Mesh) {
    WalkRect(RectMode::Remove, MinX, MinY, MaxX, MaxY, IgnoreBackfaced, Mesh);
}

void SimpPointSelection::WalkRect(RectMode Mode, int32_t MinX, int32_t MinY, int32_t MaxX, int32_t MaxY,
                                  bool IgnoreBackfaced, const SimpMesh& Mesh) {
    Vector3D eye{};
    QOR_camera_get_location(QOR_camera_get_current(), &eye[0], &eye[1], &eye[2]);
    // Emptied before the walk, so a rectangle that hits nothing leaves nothing selected. It also
    // lets Replace append without a membership test, since the walk meets each index once.
    if (Mode == RectMode::Replace)
        ResetPtSelection();
    for (int32_t i = 1; i <= Mesh.NumPtsCopy(); ++i) {
        const SimpPointCopy point = Mesh.PtCopy(i);
        if (!point.Valid)
            continue;
        if (IgnoreBackfaced) {
            // The point counts when one of its triangles has the eye on its front side. A
            // triangle whose plane has no normal has no front side.
            bool faces = false;
            for (const int32_t t : point.Tris) {
                const PlaneEquation& plane = Mesh.Tri(t).Plane;
                if (plane[0] == 0 && plane[1] == 0 && plane[2] == 0)
                    continue;
                // A distance of 0, with the eye in the plane itself, does not count as the front
                // side.
                if (DistanceToPlane(eye, plane) > 0) {
                    faces = true;
                    break;
                }
            }
            if (!faces)
                continue;
        }
        int32_t screen[2] = {0, 0};
        if (QOR_engine_3D_point_to_2D(point.Pos.data(), screen) != 0)
            continue;
        if (screen[0] < MinX || screen[0] > MaxX || screen[1] < MinY || screen[1] > MaxY)
            continue;
        if (Mode == RectMode::Remove)
            DeselectPt(i);
        else if (Mode == RectMode::Replace || !IsPtSelected(i))
            Append(i);
    }
}

// Does not look for duplicates, so the caller must know that Pt is not selected yet: DeselectPt
// erases one entry and clears the flag, which would strand a second entry in the list.
void SimpPointSelection::Append(int32_t Pt) {
    selected_.push_back(Pt);
    ++version_;
    if (Pt >= 0) {
        // The flags grow on demand up to the highest index selected: point 7 in an empty array
        // makes 8 entries.
        if (static_cast<size_t>(Pt) >= flags_.size())
            flags_.resize(static_cast<size_t>(Pt) + 1, 0);
        flags_[static_cast<size_t>(Pt)] = 1;
    }
}

bool SimpPointSelection::IsPtSelected(int32_t Pt) const {
    return Pt >= 0 && static_cast<size_t>(Pt) < flags_.size() && flags_[static_cast<size_t>(Pt)] != 0;
}

void SimpPointSelection::DeselectPt(int32_t Pt) {
    if (!IsPtSelected(Pt))
        return;
    // The flag was set, so the list holds the point and the search finds it. Erasing keeps the
    // order of the others, at the price of a linear walk.
    selected_.erase(std::find(selected_.begin(), selected_.end(), Pt));
    flags_[static_cast<size_t>(Pt)] = 0;
    ++version_;
}

// Clears only the flags of listed points, so the work follows the size of the selection and not of
// the mesh. The version rises even when nothing was selected.
void SimpPointSelection::ResetPtSelection() {
    for (const int32_t p : selected_)
        if (p >= 0 && static_cast<size_t>(p) < flags_.size())
            flags_[static_cast<size_t>(p)] = 0;
    selected_.clear();
    ++version_;
}

void SimpPointSelection::AddLock(SimpQuadric& Quadric, const Vector3D& Pos) {
    const double x = Pos[0], y = Pos[1], z = Pos[2];
    // The lock quadric of (x, y, z): the identity's quadratic part, -x, -y, -z on the linear
    // part and x² + y² + z² as the constant; every entry is added, zeros included (a -0 becomes
    // 0).
    auto& q = Quadric.q;
    // For the position (1, 2, 3) the linear entries get -1, -2, -3 and the constant 14. At (1, 2,
    // 4) the form gives 21 - 2 * 17 + 14 = 1, the squared distance.
    q[0] += 1;
    q[1] += 0;
    q[2] += 0;
    q[3] += -x;
    q[4] += 1;
    q[5] += 0;
    q[6] += -y;
    q[7] += 1;
    q[8] += -z;
    q[9] += x * x + y * y + z * z;
}

// The lock is added to the quadric and not set, so a second call doubles its weight. Edge costs
// are sums of point quadrics, so the call has to come before the edges are costed to have an
// effect on them.
void SimpPointSelection::LockSelectedPts(SimpMesh& Mesh) const {
    Mesh.SetTracked(false);
    for (const int32_t p : selected_) {
        Mesh.CheckPoint(p);
        SimpMeshData& d = Mesh.Write();
        AddLock(d.ptQuadric[static_cast<size_t>(p)], d.ptPos[static_cast<size_t>(p)]);
    }
}
