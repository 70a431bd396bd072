#pragma once

// Tells every loaded plug-in that the interface language has changed.
void InformPluginsOfChangeInUserLCID();
