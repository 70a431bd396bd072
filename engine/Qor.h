#pragma once

// Every family of the engine's functions.
#include "engine/QorEngine.h"
#include "engine/QorLight.h"
#include "engine/QorGroup.h"
#include "engine/QorPolygon.h"
#include "engine/QorPoint.h"
#include "engine/QorCamera.h"
#include "engine/QorTrack.h"
#include "engine/QorBackground.h"
#include "engine/QorEntity.h"
#include "engine/QorMath.h"
#include "engine/QorBitmap.h"
#include "engine/QorAnimation.h"
#include "engine/QorAnimation3D.h"
#include "engine/QorUtilities.h"
#include "engine/QorCard.h"
