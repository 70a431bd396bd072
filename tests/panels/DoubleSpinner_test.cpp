// The panels' spinner keeps the exact value it was given while showing it rounded, and tells
// code and user changes apart from the re-rounding of a decimals change.
#include "panels/DoubleSpinner.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Spinner {
    Spinner() {
        box.setRange(-100, 100);
        box.setDecimals(2);
        QObject::connect(&box, &DoubleSpinner::Changed, [this] { ++changes; });
    }
    DoubleSpinner box;
    int changes = 0;
};

TEST(DoubleSpinner, KeepsTheExactValueThroughRoundingAndADecimalsChange) {
    Spinner s;
    s.box.SetValue(1.23456);
    EXPECT_EQ(1, s.changes);
    EXPECT_EQ(1.23456, s.box.Value());
    EXPECT_EQ(QStringLiteral("1.23"), s.box.text());
    s.box.setDecimals(0);
    s.box.setDecimals(4);
    EXPECT_EQ(1, s.changes);
    EXPECT_EQ(1.23456, s.box.Value());
    // Beyond a bound the value stops at it.
    s.box.SetValue(250);
    EXPECT_EQ(100.0, s.box.Value());
}

TEST(DoubleSpinner, TheUsersArrowsAndTypedNumbersAreChangesTakenFromWhatIsShown) {
    Spinner s;
    s.box.SetValue(1.23456);
    s.changes = 0;
    s.box.setSingleStep(0.5);
    s.box.stepBy(1);
    EXPECT_EQ(1, s.changes);
    EXPECT_DOUBLE_EQ(1.73, s.box.Value());
    s.box.SetValue(100);
    s.changes = 0;
    s.box.stepBy(1);
    EXPECT_EQ(0, s.changes);

    s.box.selectAll();
    QTest::keyClicks(&s.box, QStringLiteral("-7.5"));
    EXPECT_EQ(0, s.changes);
    QTest::keyClick(&s.box, Qt::Key_Return);
    EXPECT_EQ(1, s.changes);
    EXPECT_EQ(-7.5, s.box.Value());
}

TEST(DoubleSpinner, ANumberTypedBeyondTheBoundsIsRefusedWhenTakenAndTheValueShownAgain) {
    Spinner s;
    s.box.setMinimum(0);
    s.box.SetValue(5);
    int refusals = 0;
    QObject::connect(&s.box, &DoubleSpinner::Refused, [&] { ++refusals; });
    struct Case {
        QString typed;
        bool refused;
        QString shown;
        double value;
    };
    // A number within the bounds keeps its checks: a third decimal is not taken.
    const Case cases[] = {{QStringLiteral("250"), true, QStringLiteral("5.00"), 5},
                          {QStringLiteral("-3"), true, QStringLiteral("5.00"), 5},
                          {QStringLiteral("12.345"), false, QStringLiteral("12.34"), 12.34}};
    for (const Case& c : cases) {
        s.box.SetValue(5);
        s.changes = 0;
        refusals = 0;
        s.box.selectAll();
        QTest::keyClicks(&s.box, c.typed);
        QTest::keyClick(&s.box, Qt::Key_Return);
        EXPECT_EQ(c.refused ? 1 : 0, refusals) << c.typed.toStdString();
        EXPECT_EQ(c.refused ? 0 : 1, s.changes) << c.typed.toStdString();
        EXPECT_EQ(c.shown, s.box.text()) << c.typed.toStdString();
        EXPECT_EQ(c.value, s.box.Value()) << c.typed.toStdString();
    }
}

} // namespace
