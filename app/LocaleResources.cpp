#include "app/LocaleResources.h"

#include "app/MsgBox.h"

// Stand-in until the string table arrives: the title only.
int32_t APP_LCID = 0;
QString gAppTitle;
std::array<QString, 181> gStr;
std::vector<int32_t> SupportedLCIDs;

void SetAppLCID(int32_t newId) {
    if (newId == APP_LCID)
        return;
    APP_LCID = newId;
    gAppTitle = GetLocaleString(602);
    SetMsgBoxDefaultTitle(gAppTitle);
}

QString GetLocaleString(int32_t id) {
    if (id == 602)
        return QStringLiteral("Orvane 2.0");
    return QString();
}

void GetAllSupportedLanguages() { SupportedLCIDs = {409}; }
