/*
 * Asks one process-wide responder for a reduced copy of group Grp, enables that copy beside the
 * original and hands it on through SimplificationResult.
 */
#include "simplify/formSurfaceSimplification.h"

#include "engine/Qor.h"

#include <utility>

int32_t SimplificationResult = 0;

namespace {

std::function<int32_t(int32_t)>& Responder() {
    static std::function<int32_t(int32_t)> responder;
    return responder;
}

} // namespace

void formSurfaceSimplification::SetResponder(std::function<int32_t(int32_t group)> responder) {
    Responder() = std::move(responder);
}

void formSurfaceSimplification::ShowModal(QWidget*) {
    // Cleared first, so a run without a copy does not leave the previous one's result.
    SimplificationResult = 0;
    const int32_t copy = Responder() ? Responder()(Grp) : 0;
    if (copy == 0)
        return;
    QOR_group_disable(copy, 0);
    QOR_group_set_father_group(copy, QOR_group_get_father_group(Grp));
    SimplificationResult = copy;
}
