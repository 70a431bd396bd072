#pragma once

#include "selection/SelectionDispatcher.h"
#include "support/SelectionSetup.h"

#include <functional>

// A selection change as the commands made it by hand: the selection so far saved as the previous
// one, setNewSelection sets the new one quietly, then the dispatcher follows from the previous
// one, the viewports are repainted and an entry is recorded when it changed.
inline void ChangeTestSelection(const std::function<void()>& setNewSelection) {
    SaveTestSelectionAsPrevious();
    setNewSelection();
    ThingsToDoOnSelectedEntityChange();
    RecordSelectionChange();
}
