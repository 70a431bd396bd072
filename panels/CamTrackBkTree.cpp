#include "panels/CamTrackBkTree.h"

int32_t CameraFolderChildCount() {
    return 0;
}
