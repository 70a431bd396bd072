#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// Interface language: the bound string source, the message table and the language list.
extern int32_t APP_LCID;
extern QString gAppTitle;
extern std::array<QString, 181> gStr;
extern std::vector<int32_t> SupportedLCIDs;

void SetAppLCID(int32_t newId);
QString GetLocaleString(int32_t id);
void GetAllSupportedLanguages();
