#include "modelling/CutPol.h"

void CutPolBegin(float&, float&) {}
void CutPolDrawLine(float&, float&) {}
void CutPolEnd(float&, float&) {}
