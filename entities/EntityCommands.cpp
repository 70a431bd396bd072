#include "entities/EntityCommands.h"

#include "app/LocaleResources.h"

namespace {
QString gNewObjType;
} // namespace

void cmbNewObjType_InitialSetup() {}
void cmdCreate_Click() {}

bool cmbNewObjType_SetKind(const QString& kind) {
    for (const int entry : {32, 84, 33, 34, 85, 35}) {
        const QString& text = gStr[static_cast<size_t>(entry)];
        if (text.compare(kind, Qt::CaseInsensitive) == 0) {
            gNewObjType = text;
            return true;
        }
    }
    return false;
}

QString cmbNewObjType_Text() {
    return gNewObjType;
}
void mnuGroupMenuRemoveLight_Click() {}
void mnuGroupMenuRemoveLightMaps_Click() {}
