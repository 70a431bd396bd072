/*
 * Defines the single shared overlay line pointer, which starts out null.
 */
#include "viewport/myLine.h"

std::unique_ptr<myLine> OverlayLine;
