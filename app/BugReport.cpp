/*
 * Turns the last error, the user's account and the error log into a mailto address.
 * BuildBugReportBody splits the log with ReadDelimitedFields and puts each field on its own line;
 * BuildBugReportUrl then encodes the finished body with a subject that carries the language id.
 * The functions keep no state, and nothing is sent here.
 */
#include "app/BugReport.h"

QStringList ReadDelimitedFields(const QString& text) {
    QStringList fields;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
            ++i;
        QString field;
        if (i < n && text[i] == QLatin1Char('"')) {
            const qsizetype close = text.indexOf(QLatin1Char('"'), i + 1);
            // An unclosed quote takes the rest of the text, commas and line ends included.
            const qsizetype end = close < 0 ? n : close;
            field = text.mid(i + 1, end - i - 1);
            i = close < 0 ? n : close + 1;
            // Whatever follows the closing quote up to the delimiter is dropped.
            while (i < n && text[i] != QLatin1Char(',') && text[i] != QLatin1Char('\n') &&
                   text[i] != QLatin1Char('\r'))
                ++i;
        } else {
            const qsizetype start = i;
            while (i < n && text[i] != QLatin1Char(',') && text[i] != QLatin1Char('\n') &&
                   text[i] != QLatin1Char('\r'))
                ++i;
            field = text.mid(start, i - start).trimmed();
        }
        // Empty fields count: "a,,b" gives three fields, but "a," gives only one.
        fields << field;
        // CR LF is stepped over as one line end, or it would add an empty field.
        if (i < n && text[i] == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            i += 2;
        else if (i < n)
            ++i;
    }
    return fields;
}

QString BuildBugReportBody(const QString& lastErrorMessage, const QString& userEvents, const QString& logText) {
    // Every line break is sent as CR LF.
    QString events = userEvents;
    // Existing CR LF pairs become LF first, or they would come out as CR CR LF.
    events.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QString body = QStringLiteral("Error Description: ") + lastErrorMessage + QStringLiteral("\r\r\r.  \r\n") +
                   QStringLiteral("Events that lead to this error.\r\r\r\n") + events;
    body += QStringLiteral("\r\n\r\n--- ZUL_Error.log ---");
    for (const QString& field : ReadDelimitedFields(logText))
        body += QStringLiteral("\r\n ") + field;
    return body;
}

QUrl BuildBugReportUrl(const QString& body, int32_t lcid) {
    const QString subject = QStringLiteral("Orvane 2.0 Bug report; LangID: ") + QString::number(lcid);
    const QByteArray address = "mailto:" + QUrl::toPercentEncoding(kSupportMailAddress, "@") +
                               "?subject=" + QUrl::toPercentEncoding(subject) +
                               "&body=" + QUrl::toPercentEncoding(body);
    // The parts are already encoded, so the address is parsed as encoded text.
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}
