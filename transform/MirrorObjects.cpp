/*
 * Gives the Mirror command an empty body, so calling it changes nothing.
 */
#include "transform/MirrorObjects.h"

void MirrorObjects() {}
