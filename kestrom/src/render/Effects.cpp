/*
 * Keeps one shared state, built on first use; Reset keeps its address.
 */
#include "render/Effects.h"

namespace kestrom {

Effects& Effects::Get() {
    static Effects e;
    return e;
}

} // namespace kestrom
