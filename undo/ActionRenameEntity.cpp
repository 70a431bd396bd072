#include "undo/ActionRenameEntity.h"

#include "scene/Document.h"
#include "scene/EntityHelpers.h"

QString TrimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

void ActionRenameEntity::SetEntityRenamed(int32_t kind, int32_t handle) {
    kind_ = kind;
    handle_ = handle;
}

void ActionRenameEntity::SetPrevName(const QString& name) {
    prevName_ = TrimBlanks(name);
}

void ActionRenameEntity::SetNewName(const QString& name) {
    newName_ = TrimBlanks(name);
}

void ActionRenameEntity::Undo() {
    Apply(prevName_);
}

void ActionRenameEntity::Redo() {
    Apply(newName_);
}

void ActionRenameEntity::Apply(const QString& name) const {
    // An entity a command that cannot be undone deleted for good (a texture delete takes the
    // backgrounds that showed its picture) is passed over; the entries around it still replay.
    if (!IsEngineEntity(handle_))
        return;
    Doc().Rename(kind_, handle_, name);
}
