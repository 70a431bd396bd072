#include "scene/WorkspaceEditMode.h"

WorkspaceEditMode GetWorkspaceEditMode() {
    return {};
}
