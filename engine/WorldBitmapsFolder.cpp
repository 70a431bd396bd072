/*
 * Passes the editor's engine forwarder to the header's template, which holds the buffer and the
 * fallback.
 */
#include "engine/WorldBitmapsFolder.h"

#include "engine/QorEngine.h"

QString WorldBitmapsFolder(const QString& world) {
    return WorldBitmapsFolderThrough(QOR_engine_get_bitmaps_folder, world);
}
