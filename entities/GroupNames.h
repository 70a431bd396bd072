#pragma once

#include <QString>

// A group name no group bears yet: text itself when it is free, else text followed by the first
// free two-digit number from 01 (text01, text02, ..., text99, text100, ...).
QString GetNewGrpNameFrmGivenStr(const QString& text);
