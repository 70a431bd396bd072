// The textures panel's Delete and Update commands.
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/PictureRefusal.h"
#include "engine/Qor.h"
#include "scene/BitmapHelpers.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/SelectionState.h"
#include "textures/TextureNodeKeys.h"
#include "textures/TexturesPanel.h"
#include "undo/WorldChanged.h"
#include "viewport/ViewportServices.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace TextureNodeKeys;

namespace {

constexpr int kStrUpdateFailed = 40;
// What polygons show once their animation is gone.
constexpr int32_t kFallbackRed = 100, kFallbackGreen = 100, kFallbackBlue = 255;

// 2D animations keep a frame's bitmap as a frame only while it is loaded, so the warning names
// them beside the polygons and backgrounds.
// What deleting a bitmap takes with it, asked before.
constexpr int32_t kStrDeleteBitmapWarning = 713;

} // namespace

void TexturesPanel::DeleteBKGusingMap(int32_t bitmap) {
    int32_t bk = QOR_background_get_first_background();
    while (bk != 0) {
        const int32_t next = QOR_background_get_next(bk);
        // A background out of the world is one already deleted by the user and still held by an
        // undo record: it stays for that record, losing the bitmap with the unload.
        if (QOR_background_get_bitmap(bk) == bitmap && QOR_background_get_save_flag(bk) == 1) {
            const int32_t gone[] = {bk};
            Doc().RemoveEntities(EntityBackground, gone);
            // The background is deleted for good: neither the selection nor the previous one
            // may name it after.
            if (Sel().PrevSelectedEntityType() == EntityBackground && Sel().PrevSelectedEntity() == bk)
                Sel().SetPreviousQuietly(EntityNone, Sel().PrevSelectedEntity());
            if (Sel().SelectedEntityType() == EntityBackground && Sel().SelectedEntity() == bk) {
                Sel().SelectForgettingPrevious(EntityNone, 0);
            }
            QOR_background_delete(bk);
        }
        bk = next;
    }
}

void TexturesPanel::RemoveAnimFrmAllPolsUsingIt(int32_t animation) {
    for (int32_t p = QOR_group_get_first_polygon(0); p != 0; p = QOR_polygon_get_next(p))
        if (QOR_polygon_get_animation(p) == animation)
            QOR_polygon_set_color_fill(p, kFallbackRed, kFallbackGreen, kFallbackBlue);
}

void TexturesPanel::mnuTextureDelete_Click() {
    QTreeWidgetItem* node = trwTextures->currentItem();
    if (!node || !node->parent())
        return;
    const QString folder = KeyOf(node->parent());
    if (folder == kMapFolder) {
        if (MsgBox(GetLocaleString(kStrDeleteBitmapWarning), vbYesNoCancel | vbInformation) != vbYes)
            return;
        // The picture goes with every transparent colour it is held with.
        for (const int32_t bitmap : BitmapsOfFile(HandleOf(node))) {
            DeleteBKGusingMap(bitmap);
            QOR_bitmap_unload(bitmap);
        }
    } else if (folder == kAnimationFolder) {
        const int32_t animation = HandleOf(node);
        RemoveAnimFrmAllPolsUsingIt(animation);
        QOR_animation_delete(animation);
        tmrAnimPreview->stop();
    } else {
        return;
    }
    QTreeWidgetItem* parent = node->parent();
    {
        // The node goes without another taking its place as the one shown.
        const QSignalBlocker quiet(trwTextures);
        delete node;
        trwTextures->setCurrentItem(nullptr);
    }
    ClearPreview();
    EnableButtonsOfNode();
    if (parent->childCount() == 0)
        SetImage(parent, QStringLiteral("Folder"));
    // A name that clashed no more shows alone again.
    NameNodes();
    MarkWorldChanged();
    ::UpdateCameras();
}

void TexturesPanel::mnuTextureUpdate_Click() {
    const QTreeWidgetItem* node = trwTextures->currentItem();
    if (!node || KeyOf(node->parent()) != kMapFolder)
        return;
    const int32_t bitmap = HandleOf(node);
    // The file the picture was read from, and no other: another file of its name ("stone.bmp"
    // beside "stone.jpg") is another picture, also where its own file is gone.
    const QString file = BitmapFile(bitmap);
    if (!QFileInfo(file).isFile()) {
        MsgBox(gStr[kStrUpdateFailed], vbOKOnly | vbInformation);
        return;
    }
    // Read in place: the polygons, backgrounds and frames that show the bitmap, the node's key
    // and the undo records keep its handle.
    // The picture is read again with every transparent colour it is held with.
    // A file there that cannot be read is named with the engine's reason, as New names it.
    for (const int32_t same : BitmapsOfFile(bitmap))
        if (QOR_bitmap_reread(same, QFile::encodeName(file).constData()) != 1) {
            MsgBox(PictureNotLoaded(file), vbOKOnly | vbInformation);
            return;
        }
    ShowBitmap(bitmap);
    MarkWorldChanged();
    ::UpdateCameras();
}

void TexturesPanel::cmdTextureUpdate_Click() {
    const QTreeWidgetItem* node = trwTextures->currentItem();
    if (node && node->parent())
        mnuTextureUpdate_Click();
}
