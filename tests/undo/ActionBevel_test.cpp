#include "math/AppError.h"
#include "tests/undo/UndoFixture.h"
#include "undo/ActionBevel.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Writes down the bevel calls the record makes of the main window.
class BevelHost : public RecordingHost {
public:
    void ResetBevelFactor() override { calls.push_back("reset"); }
    void BevelSelPols(double factor) override { factors.push_back(factor); }
    std::vector<double> factors;
};

TEST(ActionBevelTest, UndoAndRedoRestartTheGestureAndScaleByTheAmountOrItsReciprocal) {
    struct Case {
        double amount;
        double undo;
        double redo;
    };
    // An amount below the smallest step (0 included) replays as that step, never infinitely.
    const Case cases[] = {{2.0, 0.5, 2.0}, {0.5, 2.0, 0.5}, {0.0, 100.0, 0.01}, {-3.0, 100.0, 0.01}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        BevelHost host;
        ActionBevel record;
        record.SetBevelAmount(c.amount);
        record.Undo();
        record.Redo();
        ASSERT_EQ(2u, host.factors.size());
        EXPECT_TRUE(std::isfinite(host.factors[0]));
        EXPECT_DOUBLE_EQ(c.undo, host.factors[0]);
        EXPECT_DOUBLE_EQ(c.redo, host.factors[1]);
        EXPECT_EQ((std::vector<std::string>{"reset", "reset"}), host.calls);
    }
}

} // namespace
