// A failed comparison of texts shows the texts: a QString prints as the text it holds, quoted and
// escaped as a std::string prints, also inside a list.
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(QtPrinters, AQStringPrintsAsItsTextAlsoInAList) {
    const struct {
        QString text;
        std::string utf8;
    } cases[] = {
        {QStringLiteral("Fehler beim Laden der Welt"), "Fehler beim Laden der Welt"},
        {QStringLiteral("Gr\u00f6\u00dfe \"1\"\n"), "Gr\u00f6\u00dfe \"1\"\n"},
        {QString(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(::testing::PrintToString(c.utf8), ::testing::PrintToString(c.text));
    EXPECT_EQ(
        "{ \"Neues Objekt\", \"Polygon\" }",
        ::testing::PrintToString(QStringList{QStringLiteral("Neues Objekt"), QStringLiteral("Polygon")}));
}

} // namespace
