/*
 * Defines the single shared overlay wireframe pointer, which starts out null.
 */
#include "viewport/Wireframe.h"

std::unique_ptr<Wireframe> OverlayWireframe;
