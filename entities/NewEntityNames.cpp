/*
 * Finds free default names by counting upward and asking the engine about each candidate; the
 * public functions differ only in the base word and the lookup they pass.
 */
#include "entities/NewEntityNames.h"

#include "app/Globals.h"
#include "engine/Qor.h"

namespace {

QString FirstFreeName(const char* base, int32_t (*lookUp)(const char*)) {
    // The loop has no upper bound and ends at the first name whose lookup gives 0. Gaps are
    // filled: with Light01 and Light03 taken, the answer is Light02.
    for (int32_t n = 1;; ++n) {
        const QString name = QLatin1String(base) + ZeroPad(n, 2);
        if (lookUp(name.toLocal8Bit().constData()) == 0)
            return name;
    }
}

} // namespace

QString GetNewLightName() {
    return FirstFreeName("Light", [](const char* name) { return QOR_light_get_using_name(name); });
}

QString GetNewCamName() {
    return FirstFreeName("Camera", [](const char* name) { return QOR_camera_get_using_name(name); });
}

QString GetNewBkName() {
    return FirstFreeName("Background", [](const char* name) { return QOR_background_get_handle(name); });
}

QString GetNewTrkName() {
    return FirstFreeName("Track", [](const char* name) { return QOR_track_get_using_name(name); });
}
