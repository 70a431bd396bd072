/*
 * Maps the engine's kinds of left save folder to string ids, with 0 for any other kind.
 */
#include "app/EditorSaveFolders.h"

#include "engine/QorEngine.h"

int32_t LeftSaveFolderText(int32_t kind) {
    switch (kind) {
    case QOR_LEFT_SAVE_JOURNAL_REFUSED:
        return 830;
    case QOR_LEFT_SAVE_NOT_TAKEN_BACK:
        return 831;
    case QOR_LEFT_WORK_FOLDER_LOCK_REFUSED:
        return 832;
    case QOR_LEFT_SAVE_LOCK_REFUSED:
        return 870;
    default:
        return 0;
    }
}
