#pragma once

#include "math/Maths.h"
#include "scene/MultipleSelection.h"
#include "undo/UndoRecord.h"

#include <cstdint>
#include <vector>

// The record of an alignment (action code 37): the selected group, camera or light with its
// location before and after, or for a multiple selection a copy of the set with every group's,
// camera's and light's location before and after (tracks are never aligned). Undo puts
// everything at its location before, Redo at its location after; a multiple selection becomes
// the selection again.
class ActionAlign : public UndoRecord {
public:
    void Undo() override { PlaceAt(before_, grpsBefore_, camsBefore_, lightsBefore_); }
    void Redo() override { PlaceAt(after_, grpsAfter_, camsAfter_, lightsAfter_); }

    // Called after the alignment: kind and handle, the location before (kinds 1, 2, 4), and for
    // kind 6 the set with its members' locations before, member by member in the set's order.
    // The locations after are read from the world now.
    void SetAlignedEntity(int32_t kind, int32_t handle, const Vector3D& locationBefore,
                          const MultipleSelection* set, const std::vector<Vector3D>& grpLocs,
                          const std::vector<Vector3D>& camLocs, const std::vector<Vector3D>& lightLocs);

    int32_t Kind() const { return kind_; }
    const Vector3D& Before() const { return before_; }
    const Vector3D& After() const { return after_; }

private:
    void PlaceAt(const Vector3D& location, const std::vector<Vector3D>& grps,
                 const std::vector<Vector3D>& cams, const std::vector<Vector3D>& lights);

    int32_t kind_ = 0;
    int32_t handle_ = 0;
    Vector3D before_{};
    Vector3D after_{};
    MultipleSelection members_;
    std::vector<Vector3D> grpsBefore_, camsBefore_, lightsBefore_;
    std::vector<Vector3D> grpsAfter_, camsAfter_, lightsAfter_;
};
