#include "viewport/Grid.h"

std::array<std::unique_ptr<Grid>, 4> ViewportGrids;
