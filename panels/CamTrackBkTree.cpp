/*
 * Holds the selected node's key as plain shared text and always counts zero cameras.
 */
#include "panels/CamTrackBkTree.h"

int32_t CameraFolderChildCount() {
    return 0;
}

namespace {
QString gSelectedKey;
} // namespace

QString trwCamTrackBK_SelectedKey() {
    return gSelectedKey;
}

void trwCamTrackBK_SelectKey(const QString& key) {
    gSelectedKey = key;
}
