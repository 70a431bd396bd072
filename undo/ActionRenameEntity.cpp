#include "undo/ActionRenameEntity.h"

#include "engine/Qor.h"
#include "scene/EntityType.h"
#include "scene/SceneHub.h"
#include "scene/SceneTreeNodes.h"

QString TrimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

void SetEngineName(int32_t kind, int32_t handle, const QString& name) {
    const QByteArray text = name.toLocal8Bit();
    switch (kind) {
    case EntityGroup:
        QOR_group_set_name(handle, text.constData());
        break;
    case EntityCamera:
        QOR_camera_set_name(handle, text.constData());
        break;
    case EntityTrack:
        QOR_track_set_name(handle, text.constData());
        break;
    case EntityLight:
        QOR_light_set_name(handle, text.constData());
        break;
    case EntityBackground:
        QOR_background_set_name(handle, text.constData());
        break;
    case EntityPolygon:
        QOR_polygon_set_name(handle, text.constData());
        break;
    default:
        break;
    }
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
    const QString key = TreeNodeKey(kind_, handle_);
    if (key.isEmpty())
        return;
    RequireSceneTreeNodes().SetNodeText(key, name);
    SetEngineName(kind_, handle_, name);
    GetSceneHub().EntityRenamed.Emit(handle_);
}
