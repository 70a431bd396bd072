#include "simplify/SimpEdgeQueue.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

// Costs drawn from a few values, so that ties between edges are common, with a NaN now and then.
double DrawCost(std::mt19937& rng) {
    std::uniform_int_distribution<int> pick(0, 40);
    const int k = pick(rng);
    if (k == 40)
        return std::numeric_limits<double>::quiet_NaN();
    return k == 39 ? -0.0 : k * 0.25;
}

struct QueueCase {
    const char* name;
    int32_t edges;
    // Of every hundred steps: how many take the top out, how many take out another edge.
    int pops, removals;
};

} // namespace

// Driven as the simplifier drives it (a cost written in the mesh, then handed to the queue;
// edges taken out and put back), the top is always the cheapest edge held, the lower index
// first among equal costs: costs that rise are only noted until their edge comes to the top,
// costs that fall move it at once, and a cost that is not a number takes it out.
TEST(SimpEdgeQueue, TheTopIsTheCheapestEdgeHeldThroughChangesRemovalsAndRebuilds) {
    const QueueCase cases[] = {{"few edges, many changes", 50, 5, 5},
                               {"many edges, mostly changes", 3000, 2, 3},
                               {"many edges, many removals", 3000, 20, 30}};
    for (const QueueCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 rng(5);
        std::uniform_int_distribution<int32_t> edgeOf(1, c.edges);
        std::uniform_int_distribution<int> percent(0, 99);
        SimpArray<SimpEdgeCost> costs;
        costs.resize(static_cast<size_t>(c.edges) + 1);
        SimpArray<SimpEdgeEnds> ends;
        ends.resize(costs.size());
        for (int32_t e = 1; e <= c.edges; ++e) {
            ends[static_cast<size_t>(e)].Valid = e % 7 != 0;
            costs[static_cast<size_t>(e)].Cost = DrawCost(rng);
        }
        SimpEdgeQueue queue;
        queue.Rebuild(ends, costs);
        // What the queue should hold, by (cost, index), and each edge's cost there.
        std::set<std::pair<double, int32_t>> expected;
        std::vector<double> filed(costs.size(), std::numeric_limits<double>::quiet_NaN());
        const auto file = [&](int32_t e) {
            const double cost = costs[static_cast<size_t>(e)].Cost;
            if (!std::isnan(cost)) {
                filed[static_cast<size_t>(e)] = cost == 0 ? 0.0 : cost;
                expected.insert({filed[static_cast<size_t>(e)], e});
            }
        };
        const auto unfile = [&](int32_t e) {
            if (!std::isnan(filed[static_cast<size_t>(e)]))
                expected.erase({filed[static_cast<size_t>(e)], e});
            filed[static_cast<size_t>(e)] = std::numeric_limits<double>::quiet_NaN();
        };
        for (int32_t e = 1; e <= c.edges; ++e)
            if (ends[static_cast<size_t>(e)].Valid)
                file(e);
        for (int step = 0; step < 60000; ++step) {
            const int kind = percent(rng);
            const int32_t e = edgeOf(rng);
            if (kind < c.pops) {
                int32_t top = 0;
                double cost = 0;
                if (queue.Top(costs, top, cost))
                    unfile(top), queue.Remove(top);
            } else if (kind < c.pops + c.removals) {
                unfile(e);
                queue.Remove(e);
            } else {
                // A new cost for an edge, held or not (an edge put back comes in at its cost).
                unfile(e);
                costs[static_cast<size_t>(e)].Cost = DrawCost(rng);
                file(e);
                queue.Update(e, costs[static_cast<size_t>(e)].Cost);
            }
            ASSERT_EQ(static_cast<int32_t>(expected.size()), queue.Size()) << "step " << step;
            int32_t top = 0;
            double cost = 0;
            ASSERT_EQ(!expected.empty(), queue.Top(costs, top, cost)) << "step " << step;
            if (!expected.empty()) {
                ASSERT_EQ(expected.begin()->second, top) << "step " << step;
                ASSERT_EQ(expected.begin()->first, cost) << "step " << step;
            }
        }
    }
}
