/*
 * Turns drags over the four viewports into changes of the world. An event filter on the viewports
 * catches the drag and drop events and finds the viewport they belong to. While a drag hovers, it
 * answers with the effect a drop would have; on the drop it hands a world file to the host or adds
 * the gallery model at the picked point. Whether a gallery model is being dragged is asked of the
 * host, not read from the drag's data.
 */
#include "viewport/ViewportDrop.h"

#include "app/ErrorHandling.h"
#include "app/Globals.h"
#include "engine/Qor.h"
#include "viewport/ViewportHost.h"
#include "viewport/ViewportMouseRules.h"
#include "viewport/ViewportServices.h"
#include "viewport/camera.h"
#include "viewport/picWindow.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <optional>

namespace {

const QString kForm = QStringLiteral("Form1");
// These equal Qt::IgnoreAction and Qt::MoveAction, so an effect can be cast straight to
// Qt::DropAction.
constexpr int16_t kNoEffect = 0;
constexpr int16_t kMoveEffect = 2;

// The first file of the drag; none when the drag carries no file list.
std::optional<QString> FirstFile(const QMimeData& data) {
    if (!data.hasUrls() || data.urls().isEmpty())
        return std::nullopt;
    // A URL that is not a local file gives an empty path, which still counts as a file drag and
    // not as a gallery drag.
    return data.urls().constFirst().toLocalFile();
}

QString ExtensionOf(const QString& file) {
    // The extension tests compare with lower-case names, so WLD has to arrive there as wld.
    return GetFileExtension(file).toLower();
}

} // namespace

ViewportDrop::ViewportDrop(ViewportHost& host) : QObject(host.MainWindow()), host_(host) {
    for (int k = 0; k < 4; ++k) {
        host.picWindow(k)->setAcceptDrops(true);
        host.picWindow(k)->installEventFilter(this);
    }
}

bool ViewportDrop::IsWorldExtension(const QString& extension) {
    return IsModelExtension(extension) || extension == QStringLiteral("qor") ||
           extension == QStringLiteral("kestrom");
}

bool ViewportDrop::IsModelExtension(const QString& extension) {
    return extension == QStringLiteral("wld") || extension == QStringLiteral("plomex");
}

int16_t ViewportDrop::ViewIndex(const QObject* watched) const {
    for (int k = 0; k < 4; ++k)
        if (host_.picWindow(k) == watched)
            return static_cast<int16_t>(k);
    return -1;
}

bool ViewportDrop::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    const int16_t index = ViewIndex(watched);
    if (index < 0)
        return QObject::eventFilter(watched, event);
    // Drag-enter and drag-move events derive from QDropEvent, so one cast serves all three types.
    auto* drop = static_cast<QDropEvent*>(event);
    if (type == QEvent::Drop) {
        drop->acceptProposedAction();
        picWindow_OLEDragDrop(index, *drop->mimeData(), static_cast<float>(drop->position().x()),
                              static_cast<float>(drop->position().y()));
        return true;
    }
    const auto proposed = static_cast<int16_t>(drop->proposedAction());
    const int16_t effect = picWindow_OLEDragOver(index, *drop->mimeData(), proposed);
    if (effect == kNoEffect) {
        drop->ignore();
    } else {
        drop->setDropAction(static_cast<Qt::DropAction>(effect));
        drop->accept();
    }
    // Returning true keeps the event from the viewport's own handlers.
    return true;
}

int16_t ViewportDrop::picWindow_OLEDragOver(int16_t index, const QMimeData& data, int16_t proposed) const {
    Q_UNUSED(index);
    const std::optional<QString> first = FirstFile(data);
    if (!first)
        return IsModelExtension(ExtensionOf(host_.DraggedGalleryModel())) ? kMoveEffect : kNoEffect;
    return IsWorldExtension(ExtensionOf(*first)) ? proposed : kNoEffect;
}

void ViewportDrop::picWindow_OLEDragDrop(int16_t index, const QMimeData& data, float x, float y) {
    ReportFailuresOf(kForm, "picWindow_OLEDragDrop", [&] {
        if (!host_.DraggedGalleryModel().isEmpty()) {
            DropGalleryModel(index, x, y);
            return;
        }
        const std::optional<QString> first = FirstFile(data);
        if (first && IsWorldExtension(ExtensionOf(*first)))
            DropWorldFile(*first);
    });
}

void ViewportDrop::DropWorldFile(const QString& file) {
    host_.OpenDroppedWorld(file);
}

void ViewportDrop::DropGalleryModel(int16_t index, float x, float y) {
    const QString model = host_.DraggedGalleryModel();
    if (!IsModelExtension(ExtensionOf(model)))
        return;
    // A model needs a world to go into.
    if (host_.WorldLoaded()) {
        // The pick works through the current camera, and a drop may land on a viewport that is not
        // the focused one, so the camera of the viewport under the drop is made current first.
        const camera* cam = ViewportCameras.at(static_cast<size_t>(index)).get();
        const auto* view = qobject_cast<const picWindow*>(host_.picWindow(index));
        if (cam && view)
            QOR_camera_set_current(cam->lngSceneCamera, view->WindowHandle());
        Vector3D at{};
        int32_t object = 1;
        int32_t polygon = 1;
        // When the pick returns -1 the model goes to the world's origin.
        if (QOR_engine_2D_point_to_3D(ViewportMouseRules::Pixel(x), ViewportMouseRules::Pixel(y), at.data(),
                                      &object, &polygon) == -1)
            at = {0, 0, 0};
        host_.AddDroppedModel(model, at);
        UpdateCameras();
    }
    // Also reached with no world loaded: the drag ends although nothing was added.
    host_.EndGalleryModelDrag();
}
