#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>

inline const QString kSupportMailAddress = QStringLiteral("bugs@orvane.org");

// The fields of a text read as comma-delimited fields: a comma or a line end ends a field,
// blanks before a field are skipped and double quotes around a field are removed.
QStringList ReadDelimitedFields(const QString& text);

// The mail body of a bug report: the last error, the user's account of what led to it and
// the error log's fields.
QString BuildBugReportBody(const QString& lastErrorMessage, const QString& userEvents, const QString& logText);

// The mailto address of a bug report. Subject and body are fully percent-encoded, so texts
// holding "&", "?", "#" or "%" arrive as written.
QUrl BuildBugReportUrl(const QString& body, int32_t lcid);
