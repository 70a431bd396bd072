/*
 * Finds unused group names by asking the engine about each candidate, and renames groups through
 * the current document.
 */
#include "scene/GroupNames.h"

#include "app/Globals.h"
#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"

namespace {

bool GroupNameTaken(const QString& name) {
    return QOR_group_get_using_name(name.toLocal8Bit().constData()) != 0;
}

} // namespace

QString GetNewGrpNameFrmGivenStr(const QString& text) {
    if (!GroupNameTaken(text))
        return text;
    // The number is added to the original text each time, not to the last candidate: with Box and
    // Box01 taken, the result is Box02.
    for (int32_t n = 1;; ++n) {
        const QString name = text + ZeroPad(n, 2);
        if (!GroupNameTaken(name))
            return name;
    }
}

QString GrpSetName(int32_t group, const QString& name) {
    Doc().Rename(EntityGroup, group, name);
    return GetEntityName(group);
}
