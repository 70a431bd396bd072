/*
 * Hands back a default-built edit mode, whatever the panels show.
 */
#include "panels/WorkspaceEditMode.h"

WorkspaceEditMode GetWorkspaceEditMode() {
    return {};
}
