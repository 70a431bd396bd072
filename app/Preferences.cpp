#include "app/Preferences.h"

#include "app/LocaleResources.h"

// Stand-in until the preferences arrive: the default language only.
void LoadPreferences() { SetAppLCID(409); }
