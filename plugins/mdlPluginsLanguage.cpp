#include "plugins/mdlPluginsLanguage.h"

// No plug-in is loaded until the plug-in system arrives, so there is nobody to tell.
void InformPluginsOfChangeInUserLCID() {}
