/*
 * Checks the steps that turn an error into a mail: the log is split into fields, the fields are
 * joined with the error and the user's account into a body, and the body is packed into a mailto
 * address. The texts are compared exactly, line ends included.
 */
#include "app/BugReport.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

// Quotes keep their comma and are dropped, blanks before a field go, and the empty line gives one
// empty field. The final line end adds no further field.
TEST(BugReport, LogFieldsSplitAtCommasAndLineEnds) {
    const QString log = QStringLiteral("Error:\r\nUnexpected error found 5\r\n  Invalid, call\r\n\"quoted, kept\"\r\n\r\n");
    const QStringList expected = {QStringLiteral("Error:"), QStringLiteral("Unexpected error found 5"),
                                  QStringLiteral("Invalid"), QStringLiteral("call"),
                                  QStringLiteral("quoted, kept"), QString()};
    EXPECT_EQ(expected, ReadDelimitedFields(log));
}

// A lone \n in the events becomes \r\n, and each log field gets a leading blank.
TEST(BugReport, BodyCarriesErrorEventsAndLog) {
    const QString body = BuildBugReportBody(QStringLiteral("Unexpected error found 5"), QStringLiteral("clicked\nsaved"),
                                            QStringLiteral("Error:\r\nmsg\r\n"));
    EXPECT_EQ(QStringLiteral("Error Description: Unexpected error found 5\r\r\r.  \r\n"
                             "Events that lead to this error.\r\r\r\nclicked\r\nsaved"
                             "\r\n\r\n--- ZUL_Error.log ---\r\n Error:\r\n msg"),
              body);
}

TEST(BugReport, AddressSurvivesTextsThatLookLikeUrlSyntax) {
    const QString body = QStringLiteral("a & b ? c # d %20 e = f\r\nsecond line");
    const QUrl url = BuildBugReportUrl(body, 409);
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(QStringLiteral("mailto"), url.scheme());
    EXPECT_EQ(QStringLiteral("bugs@orvane.org"), url.path());
    // An unescaped # in the body would begin a fragment here, and an unescaped & would raise the
    // item count below.
    EXPECT_TRUE(url.fragment().isEmpty());

    const QUrlQuery query(url);
    ASSERT_EQ(2, query.queryItems().size());
    EXPECT_EQ(QStringLiteral("Orvane 2.0 Bug report; LangID: 409"), query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded));
    EXPECT_EQ(body, query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded));
}
