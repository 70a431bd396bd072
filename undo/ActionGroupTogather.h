#pragma once

#include "undo/UndoRecord.h"

#include <QString>
#include <cstdint>
#include <vector>

// The record of grouping the groups of a multiple selection under a new group (action code 15).
// It keeps the new group by its handle, not by its name (names are not unique): Undo ungroups
// that group, which takes it out of the world without deleting it; Redo brings the same group
// back below the root group and puts the recorded children under it again, so older entries that
// name the group stay valid. Released while undone, the record deletes the group for good, unless
// the Undo left it in the world for polygons it was given of its own.
class ActionGroupTogather : public UndoRecord {
public:
    void Undo() override;
    void Redo() override;
    void Release() override;

    // The groups of SelObjects, as they are now.
    void SetChildGrpsToCurrGrpSelection();
    void SetNewFatherName(const QString& name);
    void SetNewFatherGrp(int32_t group);

    const QString& NewFatherName() const { return name_; }
    int32_t NewFatherGrp() const { return group_; }
    const std::vector<int32_t>& Children() const { return children_; }

private:
    QString name_;
    int32_t group_ = 0;
    std::vector<int32_t> children_;
    bool undone_ = false;
    bool left_ = false;
};
