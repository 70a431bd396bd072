#include "transform/AlignObjects.h"

void AlignObjects() {}
void AlignObjects_MouseMove(int16_t&, float&, float&) {}
void AlignObjects_MouseUp(int16_t&, float&, float&) {}
