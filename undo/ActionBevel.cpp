#include "undo/ActionBevel.h"

#include "scene/PolygonHelpers.h"
#include "scene/SelectionState.h"
#include "undo/UndoHost.h"

#include <algorithm>

namespace {

// The bevel spinner's smallest step, the smallest factor a bevel applies.
constexpr double kSmallestAmount = 0.01;

void Rebevel(double factor) {
    UndoHost& host = RequireUndoHost();
    host.ResetBevelFactor();
    host.BevelSelPols(factor);
    ValidateGroupPolygons(SelectedEntity);
}

} // namespace

void ActionBevel::Undo() {
    Rebevel(1.0 / std::max(amount_, kSmallestAmount));
}

void ActionBevel::Redo() {
    Rebevel(std::max(amount_, kSmallestAmount));
}
