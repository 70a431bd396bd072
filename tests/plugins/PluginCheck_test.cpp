#include "plugins/PluginCheck.h"

#include <QDeadlineTimer>
#include <QString>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A file that never finishes loading is refused with the seconds it had. A check that begins with
// less than the whole time limit left (as the check of files that changed while the start's check
// ran, which shares its deadline) does not claim the whole limit for it.
TEST(PluginCheck, AFileThatNeverFinishesIsRefusedWithTheSecondsItHad) {
    constexpr int kSecondsLeft = 3;
    PluginChecks checks({QStringLiteral(ORVANE_TEST_PLUGIN_DIR "/StaticHang.so")},
                        QDeadlineTimer(kSecondsLeft * 1000));
    const std::vector<PluginRefusal> verdicts = checks.Wait();
    ASSERT_EQ(verdicts.size(), 1u);
    ASSERT_EQ(verdicts[0].kind, PluginRefusalKind::Hung) << verdicts[0].details.join(' ').toStdString();
    EXPECT_EQ(verdicts[0].details.value(0), QLatin1String(kPluginStepLoad));
    EXPECT_GE(verdicts[0].details.value(1).toInt(), 1);
    EXPECT_LE(verdicts[0].details.value(1).toInt(), kSecondsLeft);
}

// A look that may wait waits for something to happen: while the last file of a check is slow,
// with nothing after it to hand over, a look does not come back at once, over and over.
TEST(PluginCheck, ALookWaitsWhileTheLastFileLoads) {
    constexpr int kSecondsLeft = 3;
    PluginChecks checks({QStringLiteral(ORVANE_TEST_PLUGIN_DIR "/StaticHang.so")},
                        QDeadlineTimer(kSecondsLeft * 1000));
    int looks = 1;
    while (!checks.Look(kSecondsLeft * 1000))
        ++looks;
    // One look per line of the report and one for the end, or one every 20 ms where the system
    // cannot tell a process's end (150 in these seconds); a look that came back at once would run
    // tens of thousands of times.
    EXPECT_LT(looks, 1000);
}

} // namespace
