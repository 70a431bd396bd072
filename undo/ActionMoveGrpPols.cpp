#include "undo/ActionMoveGrpPols.h"

void ActionMoveGrpPols::SetToLoc(const Vector3D& loc) {
    toLoc_ = loc;
    VectorFromTo(frmLoc_, toLoc_, displacement_);
}
