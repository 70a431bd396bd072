/*
 * Pins how a selection list grows, how it answers reads and writes outside its slots, and the
 * limits that the selection's own lists carry.
 */
#include "math/AppError.h"
#include "scene/Document.h"
#include "scene/SelectionArrays.h"

#include <gtest/gtest.h>

namespace {

TEST(SelectionArrayTest, GrowsAsEntriesAreWrittenUpToItsLimit) {
    SelectionArray list("test entries", 3);
    EXPECT_EQ(1u, list.size());
    // The limit is the highest index, not a count: limit 3 allows four slots, 0 to 3, so list[4]
    // and EnsureSlots(5) both raise.
    list[3] = 30;
    EXPECT_EQ(4u, list.size());
    EXPECT_EQ(30, list.at(3));
    EXPECT_EQ(0, list.at(2));
    const SelectionArray& view = list;
    // A const read past the end gives 0 and adds no slot.
    EXPECT_EQ(0, view[7]);
    EXPECT_EQ(4u, list.size());
    try {
        list[4] = 40;
        FAIL() << "no error past the limit";
    } catch (const AppError& e) {
        EXPECT_EQ(errSubscriptOutOfRange, e.Number());
        EXPECT_EQ(QStringLiteral("Too many test entries: at most 3"), e.Description());
    }
    EXPECT_EQ(4u, list.size());
    EXPECT_THROW(list.at(4), AppError);
    EXPECT_THROW(list.EnsureSlots(5), AppError);
    const std::span<const int32_t> entries = list;
    EXPECT_EQ(4u, entries.size());
}

TEST(SelectionArrayTest, TheSelectionListsKeepTheirLimits) {
    EXPECT_EQ(1048575, Sel().SelPtsArray().Limit());
    EXPECT_EQ(349525, Sel().SelPolsArray().Limit());
    EXPECT_EQ(349525, Sel().SelPtsPolArray().Limit());
    EXPECT_EQ(1048575, Sel().SelPolsRelatedPtsArray().Limit());
}

} // namespace
