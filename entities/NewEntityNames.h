#pragma once

#include <QString>

// Names of new lights, cameras, backgrounds and tracks: the kind's base word and the first
// counter from 1 upward, at least two digits, whose name the engine does not know for that kind
// yet (Light01, Light02, ..., Light100). The engine is asked, not the scene trees.
QString GetNewLightName();
QString GetNewCamName();
QString GetNewBkName();
QString GetNewTrkName();
