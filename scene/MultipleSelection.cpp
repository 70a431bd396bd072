#include "scene/MultipleSelection.h"

std::unique_ptr<MultipleSelection> PrevSelObjects;
std::unique_ptr<MultipleSelection> SelObjects;

int32_t MultipleSelection::GetGrp(int32_t) const {
    return 0;
}
