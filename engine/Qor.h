#pragma once

// Every family of the engine's functions.
#include "engine/QorEngine.h"
#include "engine/QorLight.h"
