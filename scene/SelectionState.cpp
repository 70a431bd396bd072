#include "scene/SelectionState.h"

int32_t SelectedEntityType = 0;
int32_t SelectedEntity = 0;
