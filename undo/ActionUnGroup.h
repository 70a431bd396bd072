#pragma once

#include "undo/UndoRecord.h"

#include <QString>
#include <cstdint>
#include <vector>

// The record of dissolving a group (action code 16). The Ungroup command takes the emptied group
// out of the world without deleting it, and the record keeps its handle and its father: Undo
// brings that same group back under its former father and puts the former children under it
// again; Redo ungroups it once more. Released while the ungroup is in force, the record deletes
// the group for good, unless it stayed in the world for polygons of its own.
class ActionUnGroup : public UndoRecord {
public:
    void Undo() override;
    void Redo() override;
    void Release() override;

    // The groups of SelObjects, the former children once the group was dissolved.
    void SetChildGrpsToCurrGrpSelection();
    // The dissolved group's name, with the current selection.
    void SetOldFatherName(const QString& name);
    // The group about to be dissolved and its father; its sub groups, named or not, are the
    // children Undo puts back under it.
    void SetOldFatherGrp(int32_t group, int32_t father);
    // Whether the ungroup took the group out of the world (false: it stayed, holding polygons).
    void SetOldFatherLeft(bool left) { left_ = left; }

    const QString& OldFatherName() const { return name_; }
    int32_t OldFatherGrp() const { return group_; }
    int32_t OldFatherFather() const { return father_; }
    const std::vector<int32_t>& Children() const { return children_; }

private:
    QString name_;
    int32_t group_ = 0;
    int32_t father_ = 0;
    int32_t selKind_ = 0;
    int32_t selHandle_ = 0;
    std::vector<int32_t> children_;
    bool undone_ = false;
    bool left_ = false;
};
