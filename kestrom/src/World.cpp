#include "EngineSettings.h"

namespace kestrom {

// The world store arrives with the entity families; until then the engine holds nothing.
bool worldHoldsObjects() { return false; }
void resetWorld() {}

} // namespace kestrom
