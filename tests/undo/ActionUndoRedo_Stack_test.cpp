/*
 * Checks the undo stack as a position in a list of entries: which entry an undo or redo returns,
 * which entries are released and when, and whether the world counts as changed since the last
 * save. Most of this is written as scripts, tables of steps run one after another against a fresh
 * stack; the plain tests after them cover menu states, failing releases, a missing host and the
 * limit setting. Entries are named and write a line to a shared log when released, and the host
 * notes the captions and menu states it is given.
 */
#include "app/SettingsStore.h"
#include "math/AppError.h"
#include "support/TestEnvironment.h"
#include "tests/undo/UndoFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// One step of a script: an operation and what must follow from it.
enum class Op { Push, Undo, Redo, Save, Reset, MarkChanged };

// What result means depends on op; Save and MarkChanged do not read it. A Push with an empty
// result states that nothing may be released by it.
struct Step {
    Op op;
    // Undo and Redo: the name of the entry returned, "" for none. Push and Reset: the entries
    // released, in order, separated by spaces.
    std::string result;
    // SaveRequired afterwards: 1 or 0; -1 leaves it unchecked.
    int unsaved = -1;
};

// A null limit leaves the setting unset, which gives the default of 20 entries. The limit is text
// because it is stored as the setting's raw value, so "abc" can be tried as well.
struct Case {
    const char* name;
    const char* limit;
    std::vector<Step> steps;
};

// Each of these pushes expects that no entry is released, so n must not exceed the room left in
// the stack. With the default limit Pushes(20) just fits, and the next push releases "1".
std::vector<Step> Pushes(int n, int unsaved = -1) {
    return std::vector<Step>(static_cast<size_t>(n), Step{Op::Push, "", unsaved});
}

std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Undoes the entries named from first down to last, one by one.
std::vector<Step> UndoFromTo(int first, int last, int unsaved = -1) {
    std::vector<Step> steps;
    // Both ends are included: UndoFromTo(21, 2) gives twenty steps, expecting "21" down to "2".
    for (int i = first; i >= last; --i)
        steps.push_back({Op::Undo, std::to_string(i), unsaved});
    return steps;
}

class StackScript : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        TestEnvironment::ResetSettings();
        // The setting has to be stored before the stack is made below, since the stack reads its
        // limit once, on construction.
        if (GetParam().limit)
            SaveSetting(QStringLiteral("Prefrences"), QStringLiteral("MaxUndoRedo"),
                        QString::fromLatin1(GetParam().limit));
        stack = std::make_unique<ActionUndoRedo_Stack>();
        host.captionStack = stack.get();
    }
    void TearDown() override { TestEnvironment::ResetSettings(); }

    // The log entries "release <name>" written since the last call, as "<name> <name> ...".
    std::string TakeReleased() {
        std::string names;
        // Takes only lines that begin with "release " and drops those eight characters, so
        // "release 3" and "release 2" become "3 2". The whole log is cleared afterwards, other
        // lines included.
        for (const std::string& line : log)
            if (line.rfind("release ", 0) == 0)
                names += (names.empty() ? "" : " ") + line.substr(8);
        log.clear();
        return names;
    }

    // The order of the members matters: they are destroyed from the last to the first, so the
    // stack goes while the host and the log that its entries write to still exist.
    RecordingHost host;
    std::vector<std::string> log;
    std::unique_ptr<ActionUndoRedo_Stack> stack;
    // Counts pushes over the whole script and names the entries, so the first is "1". Names are
    // not reused after an entry is dropped: a push after undoing "3" and "2" makes "4".
    int pushed = 0;
};

// Runs one script from start to end. The releases of a Push or Reset are taken inside its own
// branch, so the check that closes each step catches a release made by any other operation.
TEST_P(StackScript, FollowsTheScript) {
    int n = 0;
    for (const Step& step : GetParam().steps) {
        SCOPED_TRACE("step " + std::to_string(++n));
        switch (step.op) {
        case Op::Push:
            stack->Push(RecordingEntry(std::to_string(++pushed), log));
            EXPECT_EQ(step.result, TakeReleased());
            // Every push refreshes the caption once the change is counted.
            ASSERT_FALSE(host.captions.empty());
            EXPECT_EQ(stack->SaveRequired() ? "*" : "", host.captions.back());
            break;
        case Op::Undo:
            EXPECT_EQ(step.result, NameOf(stack->Pop()));
            break;
        case Op::Redo:
            EXPECT_EQ(step.result, NameOf(stack->GetRedoObj()));
            break;
        case Op::Save:
            stack->SetSaveMarker();
            break;
        case Op::Reset:
            stack->Reset();
            EXPECT_EQ(step.result, TakeReleased());
            break;
        case Op::MarkChanged:
            stack->MarkSavedStateUnreachable();
            // No entry is pushed here, yet the caption must show the change at once.
            EXPECT_EQ("*", host.captions.back());
            break;
        }
        // Compared only for steps that state 0 or 1; the default of -1 skips the check.
        if (step.unsaved >= 0) {
            EXPECT_EQ(step.unsaved == 1, stack->SaveRequired());
        }
        // Only dropping an entry releases it.
        EXPECT_EQ("", TakeReleased());
    }
}

// Entries are named by push order. In the first script the 21st push goes beyond the limit of 20
// and releases "1"; undoing "21" to "2" empties the undo side, one more undo returns nothing, and
// the redo then gives "2", so the empty undo moved nothing. The two save scripts mark a border:
// after nineteen edits undoing them all reaches the saved state again, after twenty it does not,
// although all twenty can be undone. Undoing past a save and then pushing also puts the saved
// state out of reach.
const Case kCases[] = {
    {"FullStackDropsTheOldest", nullptr,
     Join({Pushes(20, 1), {{Op::Push, "1", 1}}, UndoFromTo(21, 2), {{Op::Undo, ""}, {Op::Redo, "2"}}})},
    {"LimitOneKeepsOneEntry",
     "1",
     {{Op::Push, ""},
      {Op::Push, "1"},
      {Op::Push, "2"},
      {Op::Undo, "3"},
      {Op::Undo, ""},
      {Op::Redo, "3"},
      {Op::Redo, ""}}},
    {"PushAfterTwoUndosDropsThemNewestFirst",
     nullptr,
     {{Op::Push, ""},
      {Op::Push, ""},
      {Op::Push, ""},
      {Op::Undo, "3"},
      {Op::Undo, "2"},
      {Op::Push, "3 2"},
      {Op::Redo, ""},
      {Op::Undo, "4"},
      {Op::Undo, "1"}}},
    {"UndoingBackToTheSaveIsSavedAgain", nullptr,
     Join({{{Op::Save, "", 0}},
           Pushes(3, 1),
           {{Op::Undo, "3", 1},
            {Op::Undo, "2", 1},
            {Op::Undo, "1", 0},
            {Op::Redo, "1", 1},
            {Op::Undo, "1", 0}}})},
    {"ANewEditAfterUndoingTheSaveCannotGoBack",
     nullptr,
     {{Op::Push, ""},
      {Op::Save, "", 0},
      {Op::Undo, "1", 1},
      {Op::Push, "1", 1},
      {Op::Undo, "2", 1},
      {Op::Redo, "2", 1},
      {Op::Undo, "2", 1}}},
    {"TwentyEditsAfterASaveLeaveItBehind", nullptr,
     Join({{{Op::Save, "", 0}}, Pushes(20, 1), UndoFromTo(20, 1, 1), {{Op::Undo, "", 1}}})},
    {"NineteenEditsAfterASaveCanGoBack", nullptr,
     Join({{{Op::Save, "", 0}}, Pushes(19, 1), UndoFromTo(19, 2, 1), {{Op::Undo, "1", 0}}})},
    {"UndoOnAnEmptyStackChangesNoCount",
     nullptr,
     {{Op::Undo, "", 0},
      {Op::Redo, "", 0},
      {Op::Undo, "", 0},
      {Op::Redo, "", 0},
      {Op::Push, "", 1},
      {Op::Undo, "1", 0},
      {Op::Redo, "1", 1}}},
    {"ResetReleasesAllAndKeepsTheCount",
     nullptr,
     {{Op::Push, ""},
      {Op::Push, ""},
      {Op::Push, ""},
      {Op::Undo, "3", 1},
      {Op::Reset, "3 2 1", 1},
      {Op::Undo, "", 1},
      {Op::Redo, "", 1},
      {Op::Save, "", 0},
      {Op::Reset, "", 0}}},
    {"AnUnrecordedChangeLeavesTheSaveBehind",
     nullptr,
     {{Op::Push, ""}, {Op::Save, "", 0}, {Op::MarkChanged, "", 1}, {Op::Undo, "1", 1}, {Op::Redo, "1", 1}}},
    {"AZeroLimitMeansTwenty", "0", Join({Pushes(20), {{Op::Push, "1"}}})},
    {"ATextLimitMeansTwenty", "abc", Join({Pushes(20), {{Op::Push, "1"}}})},
    {"ANegativeLimitMeansOne", "-4", {{Op::Push, ""}, {Op::Push, "1"}, {Op::Undo, "2"}, {Op::Undo, ""}}},
    {"LimitFive", "5", Join({Pushes(5), {{Op::Push, "1"}, {Op::Push, "2"}}})},
};

// The case names become part of the test names, so each must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, StackScript, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class StackTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestEnvironment::ResetSettings();
        stack = std::make_unique<ActionUndoRedo_Stack>();
        host.captionStack = stack.get();
    }

    RecordingHost host;
    std::vector<std::string> log;
    std::unique_ptr<ActionUndoRedo_Stack> stack;
};

TEST_F(StackTest, MenuItemsFollowWhatCanBeUndoneAndRedone) {
    struct Expect {
        bool undo;
        bool redo;
    };
    const auto check = [&](Expect e, const char* when) {
        EXPECT_EQ(e.undo, host.undoEnabled) << when;
        EXPECT_EQ(e.redo, host.redoEnabled) << when;
    };
    // Both flags are set by hand, so that the first check shows which of them an undo on an empty
    // stack writes: Undo is disabled, and Redo keeps the value given here.
    host.undoEnabled = true;
    host.redoEnabled = true;
    stack->Pop();
    check({false, true}, "undo on an empty stack");
    stack->Push(RecordingEntry("a", log));
    stack->Push(RecordingEntry("b", log));
    check({true, false}, "push");
    stack->Pop();
    check({true, true}, "undo with one left");
    stack->Pop();
    check({false, true}, "undo of the last");
    // Both entries were undone, so this redo brings back "a" and leaves "b" to redo; that is why
    // both items are enabled.
    stack->GetRedoObj();
    check({true, true}, "redo with one more to redo");
    stack->Reset();
    check({false, false}, "reset");
    stack->GetRedoObj();
    check({false, false}, "redo with nothing to redo");
    stack->Push(RecordingEntry("c", log));
    stack->GetRedoObj();
    check({true, false}, "redo after a push");
}

TEST_F(StackTest, RetriveGivesTheNewestUndoableEntryWithoutMoving) {
    EXPECT_EQ(nullptr, stack->Retrive());
    stack->Push(RecordingEntry("a", log));
    stack->Push(RecordingEntry("b", log));
    EXPECT_EQ("b", NameOf(stack->Retrive()));
    EXPECT_EQ("b", NameOf(stack->Retrive()));
    stack->Pop();
    EXPECT_EQ("a", NameOf(stack->Retrive()));
    stack->Pop();
    EXPECT_EQ(nullptr, stack->Retrive());
    // Two redos are needed to pass "a" and reach "b" again, as both entries had been undone.
    stack->GetRedoObj();
    stack->GetRedoObj();
    EXPECT_EQ("b", NameOf(stack->Retrive()));
}

// A redo with nothing to redo moves nothing: the newest entry is still the one to retrieve and
// to undo, however many such redos came before.
TEST_F(StackTest, ARedoWithNothingToRedoKeepsTheNewestEntryInPlace) {
    stack->GetRedoObj();
    EXPECT_EQ(nullptr, stack->Retrive());
    stack->Push(RecordingEntry("a", log));
    stack->Push(RecordingEntry("b", log));
    // Repeated, because a position that crept forward with each empty redo might still look right
    // after the first one.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(nullptr, stack->GetRedoObj());
        EXPECT_EQ("b", NameOf(stack->Retrive()));
    }
    EXPECT_EQ("b", NameOf(stack->Pop()));
    EXPECT_EQ("b", NameOf(stack->GetRedoObj()));
    EXPECT_EQ(nullptr, stack->GetRedoObj());
    EXPECT_EQ("b", NameOf(stack->Retrive()));
    EXPECT_EQ("b", NameOf(stack->Pop()));
    EXPECT_EQ("a", NameOf(stack->Pop()));
}

TEST_F(StackTest, AFailingReleaseStillCompletesThePushAndReleasesTheOthers) {
    stack->Push(RecordingEntry("a", log));
    // The last argument makes the release of "b" fail after it has written its line to the log.
    stack->Push(RecordingEntry("b", log, true));
    stack->Push(RecordingEntry("c", log));
    stack->Pop();
    stack->Pop();
    log.clear();
    try {
        // "c" and "b" have been undone, so this push drops them, newest first. The error from "b"
        // is raised only once "d" is in place, with menu and caption refreshed: the undos below
        // return "d" and then "a".
        stack->Push(RecordingEntry("d", log));
        ADD_FAILURE() << "the failed release was not raised";
    } catch (const AppError& e) {
        EXPECT_EQ(errInternal, e.Number());
    }
    EXPECT_EQ((std::vector<std::string>{"release c", "release b"}), log);
    EXPECT_TRUE(host.undoEnabled);
    EXPECT_EQ("*", host.captions.back());
    EXPECT_EQ("d", NameOf(stack->Pop()));
    EXPECT_EQ("a", NameOf(stack->Pop()));
}

TEST_F(StackTest, AFailingReleaseStillEmptiesTheStackOnReset) {
    stack->Push(RecordingEntry("a", log));
    stack->Push(RecordingEntry("b", log, true));
    stack->Push(RecordingEntry("c", log));
    log.clear();
    // The error of "b" must not stop the loop: "a" is released after it, and the stack is empty
    // when the error reaches the caller.
    EXPECT_THROW(stack->Reset(), AppError);
    EXPECT_EQ((std::vector<std::string>{"release c", "release b", "release a"}), log);
    EXPECT_EQ(nullptr, stack->Pop());
}

// Emptying the stack (closing the world, Ungroup All, an edit of track points) disables Undo
// and Redo at once, also when releasing an entry fails; the counts stay as they are.
TEST_F(StackTest, EmptyingTheStackDisablesUndoAndRedoAndKeepsTheCounts) {
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "a release fails" : "every release succeeds");
        // Both passes use the same stack, so the count of changes is set back to zero first. Three
        // pushes and one undo then leave it at 2, and emptying the stack must not alter that, so a
        // save is still required.
        stack->SetSaveMarker();
        stack->Push(RecordingEntry("a", log));
        stack->Push(RecordingEntry("b", log, failing));
        stack->Push(RecordingEntry("c", log));
        stack->Pop();
        ASSERT_TRUE(host.undoEnabled);
        ASSERT_TRUE(host.redoEnabled);
        if (failing)
            EXPECT_THROW(stack->Reset(), AppError);
        else
            stack->Reset();
        EXPECT_FALSE(host.undoEnabled);
        EXPECT_FALSE(host.redoEnabled);
        EXPECT_TRUE(stack->SaveRequired());
        EXPECT_EQ(nullptr, stack->Pop());
        EXPECT_EQ(nullptr, stack->GetRedoObj());
        EXPECT_FALSE(host.undoEnabled);
        EXPECT_FALSE(host.redoEnabled);
        EXPECT_TRUE(stack->SaveRequired());
    }
}

TEST_F(StackTest, ReleasingTheStackReleasesWhatItStillHoldsNewestFirst) {
    stack->Push(RecordingEntry("a", log));
    stack->Push(RecordingEntry("b", log, true));
    stack->Push(RecordingEntry("c", log));
    log.clear();
    // The host is detached first, so that it does not ask a stack that is being destroyed for its
    // caption.
    host.captionStack = nullptr;
    // The failing release of "b" must stay inside the destructor, since an exception leaving a
    // destructor ends the program by default. The log shows that "a" is still released after it.
    stack.reset();
    EXPECT_EQ((std::vector<std::string>{"release c", "release b", "release a"}), log);
}

TEST_F(StackTest, AnEntryHeldByACommandOutlivesItsRelease) {
    stack->Push(RecordingEntry("a", log));
    // The undone entry remains in the stack for a redo, so the Reset below still releases it. This
    // pointer keeps the entry itself alive, though not its record.
    const std::shared_ptr<ActionUndoRedo> held = stack->Pop();
    stack->Reset();
    EXPECT_EQ((std::vector<std::string>{"release a"}), log);
    // The record is gone from the entry, but the entry is still there for its holder.
    ASSERT_NE(nullptr, held);
    EXPECT_EQ(nullptr, held->Record());
    // With its record gone the entry has nothing to undo; the call must return without raising an
    // error.
    held->Undo();
}

TEST_F(StackTest, NoHostMeansNoMenuAndNoCaption) {
    // The stack must work without a host. The fixture's host is not told anything meanwhile, so
    // its captions stay empty and its Undo flag keeps its initial false.
    SetUndoHost(nullptr);
    stack->Push(RecordingEntry("a", log));
    EXPECT_EQ("a", NameOf(stack->Pop()));
    EXPECT_TRUE(host.captions.empty());
    EXPECT_FALSE(host.undoEnabled);
    SetUndoHost(&host);
}

TEST_F(StackTest, TheLimitIsReadOnceWhenTheStackIsMade) {
    SaveSetting(QStringLiteral("Prefrences"), QStringLiteral("MaxUndoRedo"), QStringLiteral("7"));
    ActionUndoRedo_Stack seven;
    SaveSetting(QStringLiteral("Prefrences"), QStringLiteral("MaxUndoRedo"), QStringLiteral("9"));
    // The stack was made while the setting was 7 and keeps that after the change to 9. The
    // fixture's stack was made before either value was stored and has the default of 20.
    EXPECT_EQ(7, seven.GetStackSize());
    EXPECT_EQ(20, stack->GetStackSize());
}

TEST_F(StackTest, PushingNoEntryIsRefusedAndChangesNothing) {
    EXPECT_THROW(stack->Push(nullptr), AppError);
    // The refusal has to come before the change is counted, or a save would now be required for an
    // edit that never entered the stack.
    EXPECT_FALSE(stack->SaveRequired());
    EXPECT_EQ(nullptr, stack->Pop());
}

} // namespace
