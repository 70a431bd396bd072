/*
 * Drives Notifier through whole rounds of Emit and compares what the listeners wrote down with
 * what was expected. A listener stays attached as long as the Connection returned by Connect
 * lives, so the tests steer calls by ending, replacing or disconnecting connections. They also
 * change the notifier from inside a running round, up to destroying it.
 */
#include "app/Notifier.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

TEST(Notifier, CallsListenersInOrderWhileTheyHoldTheirConnections) {
    Notifier<int, const std::string&> changed;
    std::vector<std::string> heard;
    Connection first = changed.Connect([&](int n, const std::string& s) { heard.push_back("a" + std::to_string(n) + s); });
    {
        const Connection second = changed.Connect([&](int n, const std::string& s) { heard.push_back("b" + s); });
        changed.Emit(1, "x");
    }
    changed.Emit(2, "y");
    // Assigning an empty Connection drops the old one, so the third Emit reaches nobody and the
    // count falls to 0.
    first = Connection();
    changed.Emit(3, "z");
    EXPECT_EQ(heard, (std::vector<std::string>{"a1x", "bx", "a2y"}));
    EXPECT_EQ(changed.ListenerCount(), 0u);
}

TEST(Notifier, ListenersMayConnectAndDisconnectDuringARound) {
    Notifier<> changed;
    std::vector<std::string> heard;
    Connection later;
    Connection added;
    const Connection first = changed.Connect([&] {
        heard.push_back("first");
        later.Disconnect();
        // Connects in the first round only. Assigning again in round two would cut off the
        // listener under test before its turn, and "added" would not be heard.
        if (heard.size() == 1)
            added = changed.Connect([&] { heard.push_back("added"); });
    });
    later = changed.Connect([&] { heard.push_back("later"); });
    changed.Emit();
    EXPECT_EQ(heard, (std::vector<std::string>{"first"})) << "the one cut off is skipped, the new one waits";
    changed.Emit();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "first", "added"}));
}

TEST(Notifier, AFailingListenerEndsTheRoundAndTheEmitterGetsTheError) {
    Notifier<> changed;
    int after = 0;
    const Connection failing = changed.Connect([] { throw std::runtime_error("listener failed"); });
    const Connection next = changed.Connect([&] { ++after; });
    EXPECT_THROW(changed.Emit(), std::runtime_error);
    EXPECT_EQ(after, 0);
}

TEST(Notifier, ConnectionsAndNotifierMayEndInEitherOrder) {
    Connection outliving;
    int calls = 0;
    {
        Notifier<> changed;
        outliving = changed.Connect([&] { ++calls; });
        changed.Emit();
    }
    // Must do no harm although the notifier is already gone; the count stays at the 1 from the
    // Emit inside the block.
    outliving.Disconnect();
    EXPECT_EQ(calls, 1);

    // A listener may destroy the notifier it is called by.
    auto owned = std::make_unique<Notifier<>>();
    const Connection destroying = owned->Connect([&] { owned.reset(); });
    const Connection after = owned->Connect([&] { ++calls; });
    owned->Emit();
    EXPECT_EQ(owned, nullptr);
    EXPECT_EQ(calls, 1) << "the listeners of a destroyed notifier are not called";
}
