#include "entities/HiddenEntities.h"

bool IsGrpHidden(int32_t) {
    return false;
}
bool IsCamHidden(int32_t) {
    return false;
}
bool IsLightHidden(int32_t) {
    return false;
}

void GroupHide(int32_t) {}
