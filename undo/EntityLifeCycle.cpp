/*
 * Holds the one pointer through which the undo records reach the entity life cycle; it is not
 * owned here.
 */
#include "undo/EntityLifeCycle.h"

#include "math/AppError.h"

namespace {
EntityLifeCycle* gLifeCycle = nullptr;
} // namespace

void SetEntityLifeCycle(EntityLifeCycle* lifeCycle) {
    gLifeCycle = lifeCycle;
}

EntityLifeCycle& RequireEntityLifeCycle() {
    if (!gLifeCycle)
        throw AppError(errInternal, QStringLiteral("The undo records have no entity life cycle to call."));
    return *gLifeCycle;
}
