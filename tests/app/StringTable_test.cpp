/*
 * Checks the built-in string table from two sides: by asking clsResources for ids one at a time,
 * and by walking the table itself. A missing id shows as an AppError with errResourceNotFound,
 * which the first test collects to find the exact gaps. The second test compares chosen texts
 * character by character.
 */
#include "app/StringTable.h"
#include "app/clsResources.h"
#include "math/AppError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <vector>

using ::testing::ElementsAre;

TEST(StringTable, HoldsIds100To642ExceptTheKnownGaps) {
    const clsResources resources;
    std::vector<int32_t> missing;
    int found = 0;
    // Starts below 100 and ends above 642, so a text just outside the range would be noticed.
    for (int32_t id = 90; id <= 650; ++id) {
        try {
            EXPECT_FALSE(resources.GetResourceString(id).isEmpty()) << id;
            EXPECT_GE(id, 100);
            EXPECT_LE(id, 642);
            ++found;
        } catch (const AppError& e) {
            EXPECT_EQ(e.Number(), errResourceNotFound);
            if (id >= 100 && id <= 642)
                missing.push_back(id);
        }
    }
    // 100 to 642 are 543 ids; less the 16 gaps listed below, 527 remain.
    EXPECT_EQ(found, 527);
    // Beyond them only the editor's own texts, from id 700 on.
    std::size_t own = 0;
    for (const StringResource& r : BuiltInStringTable()) {
        EXPECT_TRUE(r.id <= 642 || r.id >= 700) << r.id;
        own += r.id >= 700;
    }
    // The size also catches an id entered twice, which the lookups above would not show.
    EXPECT_EQ(BuiltInStringTable().size(), 527u + own);
    // Among them the messages of refused pictures and failed saves, 800 to 821; 809 told of a
    // picture refused for another file of its name, which every path now loads as its own.
    for (int32_t id = 800; id <= 821; ++id)
        EXPECT_EQ(id != 809, FindBuiltInString(id).has_value()) << id;
    EXPECT_THAT(missing,
                ElementsAre(331, 411, 412, 413, 414, 485, 486, 487, 488, 489, 490, 491, 492, 610, 611, 612));
}

TEST(StringTable, KeepsTextsExactlyAsWritten) {
    struct Case {
        int32_t id;
        const char* text;
    };
    // Chosen for details that are easily tidied away by mistake: leading and trailing blanks, "&"
    // marks, quotes, runs of dots and odd punctuation such as "cleared!.".
    const Case cases[] = {
        {100, "New"},
        {155, "&Edit Chase"},
        {198, " Cut    "},
        {201, R"(Keep "Shift"/"Alt" pressed to change value by 2/0.5)"},
        {210, " Insert "},
        {241, "Re&draw All Views "},
        {330, "Incorrect KESTORM DLL version encountered. Terminating..."},
        {360, "New Group Name = "},
        {361, "This action cannot be undone. All previous undo's will be cleared!. Do you wish to continue?"},
        {390, " Pols selected"},
        {394, "Saving........"},
        {409, "Send feedback to: "},
        {441, "Edit Chase for: "},
        {473,
         R"(Please list out the sequence of events that lead to this error in the text box given below. )"
         R"(And then click on the "E-mail Bug report" button.)"},
        {549, R"(Mirror - keep "X"/"1" or "Y"/"2" pressed.)"},
        {579, "Invalid Parameter - "},
        {602, "Orvane 2.0 c"},
        {636, "Saved state of Toolbar is corrupt. Resetting Toolbar!"},
    };
    const clsResources resources;
    for (const Case& c : cases)
        EXPECT_EQ(resources.GetResourceString(c.id), QString::fromUtf8(c.text)) << c.id;
}
