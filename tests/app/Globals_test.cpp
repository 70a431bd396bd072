/*
 * Checks small text and number helpers against fixed inputs, mostly in tables whose failing row is
 * named in the message. The tests share no state, so their order does not matter.
 */
#include "app/Globals.h"
#include "math/AppError.h"
#include "math/MathChecks.h"

#include <gtest/gtest.h>

TEST(Globals, TrimAtNullCutsAtTheFirstNul) {
    const QString withNul = QStringLiteral("abc") + QChar(0) + QStringLiteral("xyz");
    EXPECT_EQ(QStringLiteral("abc"), TrimAtNull(withNul));
    EXPECT_EQ(QStringLiteral("plain"), TrimAtNull(QStringLiteral("plain")));
    EXPECT_EQ(QString(), TrimAtNull(QString()));
    EXPECT_EQ(QString(), TrimAtNull(QString(QChar(0))));
}

TEST(Globals, ZeroPadFillsToWidth) {
    struct Case {
        int32_t n, width;
        const char* expected;
    };
    // A number wider than the field is not cut (1234 at width 3). The sign counts towards the
    // width and stays beside the digits, so -5 at width 4 gets two zeros before the minus.
    const Case cases[] = {{7, 3, "007"}, {1234, 3, "1234"}, {5, 0, "5"}, {42, 2, "42"}, {-5, 4, "00-5"}};
    for (const Case& c : cases)
        EXPECT_EQ(QString::fromLatin1(c.expected), ZeroPad(c.n, c.width)) << c.n << " " << c.width;
}

TEST(Globals, FileExtensionIsTheTextAfterTheLastDot) {
    struct Case {
        const char* name;
        const char* expected;
    };
    // The search does not stop at a backslash: with no dot in the last part, the one in "my.dir"
    // counts.
    const Case cases[] = {{"world.wld", "wld"}, {"a.b.jpg", "jpg"}, {"name", ""}, {"name.", ""},
                          {"C:\\my.dir\\name", "dir\\name"}};
    for (const Case& c : cases)
        EXPECT_EQ(QString::fromLatin1(c.expected), GetFileExtension(QString::fromLatin1(c.name))) << c.name;
}

TEST(Globals, CLngRoundsHalvesToEven) {
    struct Case {
        double v;
        int32_t expected;
    };
    const Case cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {1.2, 1}, {1.7, 2}, {-2.6, -3}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, CLng(c.v)) << c.v;
}

TEST(Globals, CLngRaisesOverflowOutsideTheRange) {
    // 3e9 lies above the largest int32_t, 2147483647, and NaN has no place in any range.
    for (double v : {3e9, -3e9, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        try {
            CLng(v);
            ADD_FAILURE() << v;
        } catch (const AppError& e) {
            EXPECT_EQ(errOverflow, e.Number());
        }
    }
}

TEST(Globals, NumericValueAcceptsNumbersOnly) {
    // The fallback -1 equals none of the expected numbers, so a refused text shows as a mismatch.
    EXPECT_EQ(1.2, NumericValue(QStringLiteral(" 1.2 ")).value_or(-1));
    EXPECT_EQ(2.0, NumericValue(QStringLiteral("2")).value_or(-1));
    EXPECT_EQ(-3e2, NumericValue(QStringLiteral("-3e2")).value_or(-1));
    EXPECT_FALSE(NumericValue(QStringLiteral("abc")).has_value());
    EXPECT_FALSE(NumericValue(QString()).has_value());
    EXPECT_FALSE(NumericValue(QStringLiteral("1,5x")).has_value());
}
