/*
 * Clicks the arrow buttons of an UpDownCounter and sets its value from code, then checks the value
 * and how many Change signals were raised. A change is signalled when the value really moves,
 * whether by a click, by SetValue or by a new range that pushes it inside. Handlers may set the
 * value again while they are being called.
 */
#include "app/UpDownCounter.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <limits>

namespace {

// A counter used as a step signal: each change handler adds the value to a running total and
// puts the counter back to rest, as the dialogs do.
struct StepCounter {
    UpDownCounter counter;
    int total = 0;
    int changes = 0;
    StepCounter() {
        QObject::connect(&counter, &UpDownCounter::Change, [this] {
            ++changes;
            // SetValue(0) below raises Change again and re-enters this handler; returning at 0
            // ends that after one extra call.
            if (counter.Value() == 0)
                return;
            total += counter.Value();
            counter.SetValue(0);
        });
        counter.show();
    }
};

// The steps +1, +1 and -1 leave a total of 1. A click raises two changes, the step and the reset
// to 0, so three clicks make 6.
TEST(UpDownCounter, EachArrowClickCountsOneStepAndTheHandlersResetRaisesOneMoreChange) {
    StepCounter s;
    QTest::mouseClick(s.counter.UpButton(), Qt::LeftButton);
    QTest::mouseClick(s.counter.UpButton(), Qt::LeftButton);
    QTest::mouseClick(s.counter.DownButton(), Qt::LeftButton);
    EXPECT_EQ(1, s.total);
    EXPECT_EQ(6, s.changes);
    EXPECT_EQ(0, s.counter.Value());
}

TEST(UpDownCounter, TheValueStaysWithinItsRangeAndAnUnchangedValueRaisesNothing) {
    UpDownCounter counter;
    QSignalSpy changes(&counter, &UpDownCounter::Change);
    counter.SetRange(-2, 3);
    counter.SetIncrement(2);
    counter.show();
    QTest::mouseClick(counter.UpButton(), Qt::LeftButton);
    QTest::mouseClick(counter.UpButton(), Qt::LeftButton);
    // From 0 in steps of 2: the first click gives 2, the second would give 4 and is held at 3. The
    // third click moves nothing and raises no Change, so the count stays at 2.
    EXPECT_EQ(3, counter.Value());
    QTest::mouseClick(counter.UpButton(), Qt::LeftButton);
    EXPECT_EQ(2, changes.count());
    counter.SetValue(-50);
    EXPECT_EQ(-2, counter.Value());
    // The value -2 lies outside the new range and is moved to 0 at once. With the change from
    // SetValue(-50), that brings the count from 2 to 4.
    counter.SetRange(0, 10);
    EXPECT_EQ(0, counter.Value());
    EXPECT_EQ(4, changes.count());
}

TEST(UpDownCounter, AStepAtTheEndsOf32BitsStaysAtTheEnd) {
    // A range over the whole of 32 bits: a step past either end must not wrap round.
    struct Case {
        int32_t minimum, maximum, start;
        bool up;
    } const cases[] = {{1, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(), true},
                       {std::numeric_limits<int32_t>::min(), 0, std::numeric_limits<int32_t>::min(), false}};
    for (const Case& c : cases) {
        UpDownCounter counter;
        counter.SetRange(c.minimum, c.maximum);
        counter.SetIncrement(5);
        counter.SetValue(c.start);
        counter.show();
        // The largest 32-bit value plus 5, or the smallest minus 5, does not fit in 32 bits; a
        // wrapped sum would land at the other end of the number range.
        QTest::mouseClick(c.up ? counter.UpButton() : counter.DownButton(), Qt::LeftButton);
        EXPECT_EQ(c.start, counter.Value());
    }
}

TEST(UpDownCounter, ADisabledCounterTakesNoClicksAndKeepsItsTag) {
    StepCounter s;
    s.counter.SetTag(QStringLiteral("1.5"));
    s.counter.setEnabled(false);
    QTest::mouseClick(s.counter.UpButton(), Qt::LeftButton);
    EXPECT_EQ(0, s.changes);
    EXPECT_EQ(QStringLiteral("1.5"), s.counter.Tag());
}

} // namespace
