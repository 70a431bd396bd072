// The point brightness table keeps the value most points share once, as a bit per handle, and
// the points that differ in a table of their own: every change must move a point between the
// two without losing or doubling it.
#include "world/PointBrightness.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using kestrom::PointBrightness;

// What the table holds, read back both ways: a look-up per handle and the walk over its entries.
void ExpectHolds(const PointBrightness& t, const std::map<uint32_t, double>& expected, uint32_t lastHandle,
                 const char* when) {
    ASSERT_EQ(expected.size(), t.Size()) << when;
    for (uint32_t h = 1; h <= lastHandle; ++h) {
        const double* b = t.Find(h);
        const auto it = expected.find(h);
        ASSERT_EQ(it != expected.end(), b != nullptr) << when << " handle " << h;
        if (b != nullptr) {
            ASSERT_EQ(std::bit_cast<uint64_t>(it->second), std::bit_cast<uint64_t>(*b))
                << when << " handle " << h;
        }
    }
    std::map<uint32_t, double> walked;
    for (const auto& [handle, value] : t)
        ASSERT_TRUE(walked.emplace(handle, value).second) << when << ": handle " << handle << " walked twice";
    ASSERT_EQ(expected.size(), walked.size()) << when;
    for (const auto& [handle, value] : expected)
        ASSERT_EQ(std::bit_cast<uint64_t>(value), std::bit_cast<uint64_t>(walked[handle])) << when;
    bool dims = false;
    for (const auto& [handle, value] : expected)
        dims = dims || PointBrightness::Factor(value) != 1.0;
    ASSERT_EQ(dims, t.AnyDims()) << when;
}

// A loaded world: every point at the file's 100. One point changed and changed back, another
// cleared, must leave the others as they were and the table as compact as before.
TEST(PointBrightnessTable, OnePointApartFromManyGoesBackToTheCommonValue) {
    PointBrightness t;
    std::map<uint32_t, double> expected;
    // A polygon's handle, then its three points', as a load gives them out.
    for (uint32_t h = 1; h <= 40000; ++h)
        if (h % 4 != 1) {
            t.Set(h, 100);
            expected[h] = 100;
        }
    ExpectHolds(t, expected, 40001, "loaded");
    EXPECT_EQ(0u, t.Apart());
    EXPECT_FALSE(t.AnyDims());

    t.Set(1002, 50);
    expected[1002] = 50;
    ExpectHolds(t, expected, 40001, "one point dimmed");
    EXPECT_EQ(1u, t.Apart());
    EXPECT_TRUE(t.AnyDims());

    t.Set(1002, 100);
    expected[1002] = 100;
    t.Erase(2003);
    expected.erase(2003);
    t.Erase(2003); // twice: nothing more goes
    t.Erase(2001); // a polygon's handle: never had one
    ExpectHolds(t, expected, 40001, "set back and one cleared");
    EXPECT_EQ(0u, t.Apart());
    EXPECT_FALSE(t.AnyDims());

    // A point given the common value again after its bit was cleared, and one far beyond the rest.
    t.Set(2003, 100);
    expected[2003] = 100;
    t.Set(4000000000u, 100);
    expected[4000000000u] = 100;
    EXPECT_EQ(100, *t.Find(4000000000u));
    expected.erase(4000000000u);
    t.Erase(4000000000u);
    ExpectHolds(t, expected, 40001, "set again");

    t.Clear();
    ExpectHolds(t, {}, 40001, "cleared");
    // An empty table takes whatever comes first as its common value.
    t.Set(7, 30);
    t.Set(9, 30);
    t.Erase(7);
    ExpectHolds(t, {{9, 30}}, 40001, "a new common value, one of its two points cleared");
    t.Erase(9);
    t.Set(9, 40);
    ExpectHolds(t, {{9, 40}}, 40001, "emptied and set anew");
}

// Against a plain map, on patterns of handles that test each way the bits grow (upwards,
// downwards, far apart) and values that make the others outgrow the common one (so it changes),
// with -0 and a NaN kept by their bits.
TEST(PointBrightnessTable, FollowsAMapThroughRandomChanges) {
    struct Case {
        const char* name;
        uint32_t first, step; // handles first, first + step, ... (a step of 0: random in a range)
        uint32_t count;
        double common; // share of changes that give the value 100
    };
    const Case cases[] = {
        {"ascending", 1, 1, 3000, 0.8},
        {"descending", 30000, 0, 3000, 0.8},
        {"sparse", 1, 100003, 3000, 0.8},
        {"the common value outgrown", 5, 3, 12000, 0.1},
    };
    for (const Case& c : cases) {
        std::mt19937 rng(11);
        std::vector<uint32_t> handles;
        for (uint32_t i = 0; i < c.count; ++i)
            handles.push_back(c.step == 0 ? c.first - i * 7 : c.first + i * c.step);
        PointBrightness t;
        std::map<uint32_t, double> expected;
        const double odd[] = {50, -0.0, std::nan(""), 100.5, 0.25};
        uint32_t last = 0;
        for (uint32_t h : handles)
            last = std::max(last, h);
        for (int round = 0; round < 3; ++round) {
            for (uint32_t k = 0; k < c.count * 2; ++k) {
                // In order for the first round (as a load sets them), at random after.
                const uint32_t h = round == 0 && k < c.count ? handles[k] : handles[rng() % handles.size()];
                const double roll = std::uniform_real_distribution<double>(0, 1)(rng);
                if (roll < 0.1 && !(round == 0 && k == 0)) {
                    t.Erase(h);
                    expected.erase(h);
                } else {
                    // A case whose common value is outgrown sets 7 most of the time.
                    // The first value is the load's, 100, which the others may then outgrow.
                    const double value = (round == 0 && k == 0) || roll < 0.1 + c.common
                                             ? 100
                                             : (c.common < 0.5 ? 7 : odd[rng() % 5]);
                    t.Set(h, value);
                    expected[h] = value;
                }
            }
            if (c.step > 1000) { // too sparse to read back handle by handle: by the walk only
                std::map<uint32_t, double> walked;
                for (const auto& [handle, value] : t)
                    walked[handle] = value;
                ASSERT_EQ(expected.size(), walked.size()) << c.name;
                for (const auto& [handle, value] : expected) {
                    ASSERT_EQ(std::bit_cast<uint64_t>(value), std::bit_cast<uint64_t>(walked[handle]))
                        << c.name;
                    ASSERT_EQ(std::bit_cast<uint64_t>(value), std::bit_cast<uint64_t>(*t.Find(handle)))
                        << c.name;
                }
            } else {
                ExpectHolds(t, expected, last + 1, c.name);
            }
        }
        if (c.common < 0.5) { // most points at 7 by now: they, not the first value, are kept as bits
            EXPECT_LT(t.Apart(), t.Size() / 2) << c.name;
        }
    }
}

// Many points given their brightness at once hold what giving it point by point would leave: the
// load's case (one value, rising handles, an empty table) set on the threads, every other case
// one by one, and either way the table goes on to follow single changes alike.
TEST(PointBrightnessTable, ManyPointsSetAtOnceHoldWhatSettingEachWouldLeave) {
    constexpr size_t kPoints = 90000; // enough to be set on the threads
    const double nan = std::nan("");
    // A polygon's handle, then its three points', as a load gives them out.
    const auto loadHandle = [](size_t i) { return static_cast<uint32_t>(i / 3 * 4 + i % 3 + 2); };
    struct Case {
        const char* name;
        std::function<uint32_t(size_t)> handle;
        std::function<double(size_t)> value;
        bool setBefore; // the table holds a point already
    };
    const std::vector<Case> cases = {
        {"a load", loadHandle, [](size_t) { return 100.0; }, false},
        {"a load of NaNs", loadHandle, [&](size_t) { return nan; }, false},
        {"one value apart", loadHandle, [](size_t i) { return i == 45678 ? 50.0 : 100.0; }, false},
        {"-0 among 0", loadHandle, [](size_t i) { return i == 70000 ? -0.0 : 0.0; }, false},
        {"two handles swapped",
         [&](size_t i) {
             return loadHandle(i == 30001 ? 30002 : i == 30002 ? 30001 : i);
         },
         [](size_t) { return 100.0; }, false},
        {"a handle twice", [&](size_t i) { return loadHandle(i == 60000 ? 59999 : i); },
         [](size_t i) { return i == 60000 ? 70.0 : 100.0; }, false},
        {"a handle 0 first", [&](size_t i) { return i == 0 ? 0u : loadHandle(i); },
         [](size_t) { return 100.0; }, false},
        // Far apart at first, then close: the first few spread beyond the bits Set allows them.
        {"spread handles",
         [](size_t i) { return static_cast<uint32_t>(i < 4 ? 1 + i * 3000000 : 12000000 + i); },
         [](size_t) { return 100.0; }, false},
        {"into a table holding a point", loadHandle, [](size_t) { return 100.0; }, true},
    };
    for (const Case& c : cases) {
        PointBrightness many, each;
        std::map<uint32_t, double> expected;
        if (c.setBefore) {
            many.Set(1, 30);
            each.Set(1, 30);
            expected[1] = 30;
        }
        many.SetMany(kPoints, c.handle, c.value);
        uint32_t last = 1;
        for (size_t i = 0; i < kPoints; ++i) {
            const uint32_t h = c.handle(i);
            each.Set(h, c.value(i));
            if (h != 0)
                expected[h] = c.value(i);
            last = std::max(last, h);
        }
        const auto same = [&](const char* when) {
            SCOPED_TRACE(std::string(c.name) + ", " + when);
            EXPECT_EQ(each.Apart(), many.Apart());
            if (last > 1000000) { // too sparse to read back handle by handle
                EXPECT_EQ(expected.size(), many.Size());
                for (const auto& [handle, value] : expected)
                    ASSERT_EQ(std::bit_cast<uint64_t>(value), std::bit_cast<uint64_t>(*many.Find(handle)));
            } else {
                ExpectHolds(many, expected, last + 1, when);
            }
        };
        same("set");
        // Single changes after: a point dimmed and back, another erased, one given a new value.
        for (PointBrightness* t : {&many, &each}) {
            t->Set(c.handle(5000), 50);
            t->Set(c.handle(5000), c.value(5000));
            t->Erase(c.handle(80000));
            t->Set(c.handle(20000), 25);
        }
        expected.erase(c.handle(80000));
        expected[c.handle(20000)] = 25;
        same("changed after");
    }
}

} // namespace
