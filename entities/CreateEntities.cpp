#include "entities/CreateEntities.h"

#include "app/MsgBox.h"
#include "app/PictureRefusal.h"
#include "engine/Qor.h"
#include "entities/EntityHost.h"
#include "entities/NewEntityNames.h"
#include "scene/CameraGrp.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/LightGrp.h"
#include "scene/SceneHub.h"
#include "undo/ActionCreate.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <QFile>

namespace {

// A directional light with the light panel's default components.
constexpr int32_t kDirectionalLightType = 59;

// The new entity becomes the selection, the former one the previous selection; its tree marks
// its node and makes it current, its panel comes up.
void SelectNewEntity(int32_t kind, int32_t handle) {
    Sel().Select(kind, handle);
}

std::shared_ptr<ActionUndoRedo> NewCreateEntry() {
    auto entry = NewUndoEntry(ActionCode::Create);
    entry->Record<ActionCreate>()->SetCreatedEntity(Sel().SelectedEntityType(), Sel().SelectedEntity());
    return entry;
}

void PushCreateEntry() {
    PushUndoEntry(NewCreateEntry());
}

} // namespace

void CreateLight(int32_t& kind) {
    const QString name = GetNewLightName();
    const double origin[3] = {0, 0, 0};
    const int32_t light = QOR_light_create(name.toLocal8Bit().constData(), origin);
    // The type is set before the marker is built, which reads it.
    if (kind == 1)
        QOR_light_set_type_of_light(light, kDirectionalLightType);
    if (Doc().LightMarkers)
        Doc().LightMarkers->Add(light, kind);
    QOR_light_set_entity_to_light(light, Doc().RootGroup);
    const int32_t lights[] = {light};
    Doc().AddEntities(EntityLight, lights);
    Vector3D direction{};
    QOR_light_get_direction(light, direction.data());
    if (Doc().LightMarkers)
        Doc().LightMarkers->SetDirection(light, direction);
    SelectNewEntity(EntityLight, light);
    GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
    PushCreateEntry();
}

void CreateNewCam() {
    const QString name = GetNewCamName();
    const int32_t camera = QOR_camera_create(name.toLocal8Bit().constData());
    if (Doc().CameraMarkers)
        Doc().CameraMarkers->Add(camera);
    const int32_t cameras[] = {camera};
    Doc().AddEntities(EntityCamera, cameras);
    SelectNewEntity(EntityCamera, camera);
    GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
    PushCreateEntry();
}

void CreateNewBackground() {
    const QString name = GetNewBkName();
    EntityHost& host = RequireEntityHost();
    const QString file = host.GetOpenedBitmapFile(false);
    if (file.isEmpty())
        return;
    const int32_t formerInUse = QOR_background_get_used();
    const QByteArray reference = QFile::encodeName(file);
    const bool inWorld = BitmapInWorld(QOR_bitmap_get_handle(reference.constData(), -1));
    const int32_t bitmap = QOR_bitmap_load(reference.constData(), -1);
    // A background shows its file's picture or is not made; the user is told why.
    if (bitmap == 0) {
        MsgBox(PictureNotLoaded(file), vbOKOnly | vbInformation);
        return;
    }
    const int32_t background = QOR_background_create(name.toLocal8Bit().constData(), bitmap);
    QOR_background_set_bottom(background, -5500.0);
    QOR_background_set_bottom_intensity(background, 0.0);
    QOR_background_set_distance(background, 30000.0);
    QOR_background_set_intensity_step(background, 0.3);
    // In the world, it is the background in use.
    const int32_t backgrounds[] = {background};
    Doc().AddEntities(EntityBackground, backgrounds);
    SelectNewEntity(EntityBackground, background);
    GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
    auto entry = NewCreateEntry();
    entry->Record<ActionCreate>()->SetBackgroundBefore(formerInUse, !inWorld);
    PushUndoEntry(entry);
}
