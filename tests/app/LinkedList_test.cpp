/*
 * Exercises a list of integers that carries its own cursor, with appending, walking, and deleting
 * by value or at the cursor. Walking uses that same cursor, so the tests check where an operation
 * left it before they compare the contents.
 */
#include "app/LinkedList.h"
#include "app/MsgBox.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Leaves the cursor past the last node, so a check of the cursor has to come before this call.
std::vector<int32_t> Walk(LinkedList& list) {
    std::vector<int32_t> values;
    for (list.SetCurrToFirst(); list.IsCurrItemValid(); list.SetCurrToNext())
        values.push_back(list.CurrItemData());
    return values;
}

LinkedList& Fill(LinkedList& list, std::initializer_list<int32_t> values) {
    for (int32_t v : values)
        list.Append(v);
    return list;
}

} // namespace

TEST(LinkedList, FindAndDeleteRemovesTheFirstMatchAndLeavesTheCursorAfterIt) {
    LinkedList list;
    Fill(list, {1, 2, 3, 2});
    list.FindAndDelete(2);
    EXPECT_EQ(3, list.Count());
    ASSERT_TRUE(list.IsCurrItemValid());
    EXPECT_EQ(3, list.CurrItemData());
    EXPECT_EQ((std::vector<int32_t>{1, 3, 2}), Walk(list));
}

TEST(LinkedList, FindAndDeleteOfAMissingValueChangesNothing) {
    LinkedList list;
    Fill(list, {1, 2});
    list.FindAndDelete(9);
    EXPECT_EQ(2, list.Count());
    EXPECT_FALSE(list.IsCurrItemValid());
    EXPECT_EQ((std::vector<int32_t>{1, 2}), Walk(list));
}

TEST(LinkedList, DeletingTheHeadMovesHeadAndCursorOn) {
    LinkedList list;
    Fill(list, {1, 2});
    list.SetCurrToFirst();
    list.DeleteCurr();
    EXPECT_EQ(2, list.CurrItemData());
    EXPECT_EQ((std::vector<int32_t>{2}), Walk(list));
}

// Taking out the 3 must make the 2 the tail again, or the 4 would be linked behind a node that is
// gone.
TEST(LinkedList, DeletingTheTailThenAppendingKeepsOrder) {
    LinkedList list;
    Fill(list, {1, 2, 3});
    list.FindAndDelete(3);
    list.Append(4);
    EXPECT_EQ((std::vector<int32_t>{1, 2, 4}), Walk(list));
}

TEST(LinkedList, AppendWithNoCursorAddsAtTheTail) {
    LinkedList list;
    Fill(list, {1, 2});
    list.SetCurrToFirst();
    list.SetCurrToNext();
    list.SetCurrToNext(); // past the end: no current node
    list.Append(3);
    EXPECT_EQ(3, list.Count());
    // The cursor has moved from nowhere to the node just added.
    EXPECT_EQ(3, list.CurrItemData());
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), Walk(list));
}

TEST(LinkedList, MissingCurrentNodeIsReportedAndHarmless) {
    ScopedMsgBoxAnswers answers;
    LinkedList list;
    Fill(list, {5});
    list.SetCurrToFirst();
    list.SetCurrToNext();
    EXPECT_EQ(0, list.CurrItemData());
    list.DeleteCurr();
    EXPECT_EQ(1, list.Count());
    // One box comes from CurrItemData, which then returns 0, and one from DeleteCurr, which then
    // leaves the 5 in place.
    ASSERT_EQ(2u, answers.Requests().size());
    for (const MsgBoxRequest& r : answers.Requests()) {
        EXPECT_EQ(QStringLiteral("Current Item Invalid"), r.prompt);
        EXPECT_EQ(QStringLiteral("LinkedList"), r.title);
        EXPECT_EQ(vbOKOnly | vbCritical, r.style);
    }
}

TEST(LinkedList, ReleasesLongListsWithoutRecursion) {
    // The check that matters comes when the list goes out of scope: releasing a million nodes by
    // one nested call per node could exhaust the stack.
    LinkedList list;
    for (int32_t i = 0; i < 1'000'000; ++i)
        list.Append(i);
    EXPECT_EQ(1'000'000, list.Count());
}
