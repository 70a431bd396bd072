#pragma once

#include "undo/UndoRecord.h"

#include <QString>
#include <cstdint>

// The record of renaming one entity by editing its scene-tree label (action code 27): the kind
// (1 group, 2 camera, 3 track, 4 light, 5 background, 7 polygon), the handle and the names before
// and after, both without leading and trailing blanks.
//
// Undo applies the previous name and Redo the new one through the world document's Rename, as
// the command did, so the tree node and the group and polygon name boxes follow alike. A node
// that has left its tree raises the tree's failure before the engine is touched. Any other kind
// undoes and redoes as nothing.
class ActionRenameEntity : public UndoRecord {
public:
    void Undo() override;
    void Redo() override;

    void SetEntityRenamed(int32_t kind, int32_t handle);
    void SetPrevName(const QString& name);
    void SetNewName(const QString& name);

    int32_t Kind() const { return kind_; }
    int32_t Handle() const { return handle_; }
    const QString& PrevName() const { return prevName_; }
    const QString& NewName() const { return newName_; }

private:
    void Apply(const QString& name) const;

    int32_t kind_ = 0;
    int32_t handle_ = 0;
    QString prevName_;
    QString newName_;
};

// The text without the blanks (spaces) before and after it, as renames store names.
QString TrimBlanks(const QString& text);
