/*
 * Checks how the tool bar layout is written as text, read back and repaired. The first part tests
 * the band and button texts on their own; the rest opens the real main window over prepared
 * settings, rearranges its bands or buttons and often closes and reopens it to see what was kept.
 * Settings are the only link between two windows of one test, so the order is store, open, change,
 * close and open again. Message boxes are answered by a scoped list, which also shows whether the
 * user was told anything.
 */
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/SettingsStore.h"
#include "mainwindow/CoolBar.h"
#include "mainwindow/Form1.h"
#include "mainwindow/ToolbarLayout.h"
#include "mainwindow/frmToolbarButtons.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

const QString kInterface = QStringLiteral("Interface");

// Keys count from 1 while tool bar indexes count from 0, so the first place in the strip is stored
// under "Coolbar1 Band1".
QString BandKey(int n) {
    return QStringLiteral("Coolbar1 Band") + QString::number(n);
}

// ---------------------------------------------------------------------------------------------
// Band texts

struct ParseCase {
    const char* name;
    const char* text;
    // The three fields after this one are compared only when the reading is Band.
    BandText::Reading reading;
    bool visible;
    int32_t toolbar;
    const char* plugin;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class BandTextParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(BandTextParseTest, ReadsTheFieldsOrSaysWhyNot) {
    const ParseCase& c = GetParam();
    BandText band;
    // The 8 is the number of tool bars, so indexes 0 to 7 are accepted, and -1 marks a band that
    // belongs to a plugin.
    ASSERT_EQ(c.reading, BandText::Parse(QString::fromLatin1(c.text), 8, band));
    // For a skipped or malformed text only the reading is checked; callers should not rely on what
    // the band then contains.
    if (c.reading != BandText::Reading::Band)
        return;
    EXPECT_EQ(c.visible, band.visible);
    EXPECT_EQ(c.toolbar, band.toolbar);
    EXPECT_EQ(QString::fromLatin1(c.plugin), band.plugin);
}

using R = BandText::Reading;
// A text needs two line breaks to count at all: "100\n5" has one and is skipped. With both
// present, a field that is not a number or an index outside -1 to 7 makes it malformed. Any
// visibility other than 0 means shown, so 7 reads like 100.
INSTANTIATE_TEST_SUITE_P(
    Texts, BandTextParseTest,
    ::testing::Values(ParseCase{"Visible", "100\n5\n", R::Band, true, 5, ""},
                      ParseCase{"Hidden", "0\n3\n", R::Band, false, 3, ""},
                      ParseCase{"AnyOtherNumberIsVisible", "7\n0\n", R::Band, true, 0, ""},
                      ParseCase{"Plugin", "0\n-1\nTerrain Tools", R::Band, false, -1, "Terrain Tools"},
                      ParseCase{"NoSecondSeparator", "100\n5", R::Skipped, false, 0, ""},
                      ParseCase{"NoSeparator", "100", R::Skipped, false, 0, ""},
                      ParseCase{"VisibilityNotANumber", "yes\n1\n", R::Malformed, false, 0, ""},
                      ParseCase{"IndexNotANumber", "100\none\n", R::Malformed, false, 0, ""},
                      ParseCase{"IndexPastTheToolbars", "100\n8\n", R::Malformed, false, 0, ""},
                      ParseCase{"IndexBelowPlugin", "100\n-2\n", R::Malformed, false, 0, ""}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(BandText, FormatsAsStored) {
    // A band without a plugin still ends with the second line break; Parse would skip the text if
    // it were missing.
    EXPECT_EQ(QStringLiteral("100\n5\n"), (BandText{true, 5, {}}.Format()));
    EXPECT_EQ(QStringLiteral("0\n-1\nTerrain Tools"),
              (BandText{false, -1, QStringLiteral("Terrain Tools")}.Format()));
}

TEST(ButtonLayoutText, RestoresTheOrderAndKeepsButtonsTheTextDoesNotName) {
    QToolBar bar;
    // The object name is set as well as the caption, since the layout text identifies a button by
    // that name.
    for (const char* key : {"New", "Open", "Save"})
        bar.addAction(QString::fromLatin1(key))->setObjectName(QString::fromLatin1(key));
    // "Gone" matches no button and is passed over. "Open" is not named in the text, so it follows
    // the named ones instead of being lost.
    ApplyButtonLayoutText(bar, QStringLiteral("Save|Gone|New"));
    EXPECT_EQ(QStringLiteral("Save|New|Open"), ButtonLayoutText(bar));
}

// ---------------------------------------------------------------------------------------------
// The layout of the real main window

class ToolbarLayoutTest : public ::testing::Test {
protected:
    // No window is opened here, so that a test can store a layout or install message box answers
    // first.
    void SetUp() override {
        TestEnvironment::ResetForMainWindow();
        SetErrorWindowRunner([this] { ++reports; });
    }
    void TearDown() override {
        // Closed while errors are still being counted, so a failure on the way out is noticed.
        CloseWindow();
        SetErrorWindowRunner(nullptr);
        EXPECT_EQ(0, reports);
    }
    void OpenWindow() {
        form1 = std::make_unique<Form1>();
        form1->SetCommandLine(QString());
        form1->Show();
    }
    void CloseWindow() {
        // There may be no window, for instance when a test stopped before opening one.
        if (!form1)
            return;
        form1->close();
        form1.reset();
    }
    // The displayed order as tool bar indexes.
    std::vector<int> Order() const {
        std::vector<int> order;
        // Takes the part of the object name after the underscore, so a name ending in "_5" gives
        // 5. Hidden bands are listed too.
        for (const QToolBar* bar : form1->CoolBar1()->DisplayedOrder())
            order.push_back(bar->objectName().section(QLatin1Char('_'), 1).toInt());
        return order;
    }
    QAction* BandEntry(int i) const {
        return form1->MenuItem(QStringLiteral("mnuToolbarBands_") + QString::number(i));
    }
    // Asks for isHidden rather than isVisible: a band counts as shown even when the strip around
    // it is hidden, which the reset test depends on.
    bool BandShown(int i) const { return !form1->Toolbar1(i)->isHidden(); }
    void StoreLayout(const QStringList& texts) {
        for (int n = 1; n <= texts.size(); ++n)
            SaveSetting(kInterface, BandKey(n), texts[n - 1]);
    }
    static QStringList FactoryTexts() {
        QStringList texts;
        for (int i = 0; i < 8; ++i)
            texts << QStringLiteral("100\n") + QString::number(i) + QLatin1Char('\n');
        return texts;
    }
    // The factory layout has the eight bars in index order, all shown, with their menu entries
    // checked to match.
    void ExpectFactoryLayout() {
        EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}), Order());
        for (int i = 0; i < 8; ++i) {
            EXPECT_TRUE(BandShown(i)) << i;
            EXPECT_TRUE(BandEntry(i)->isChecked()) << i;
        }
    }

    std::unique_ptr<Form1> form1;
    int reports = 0;
};

TEST_F(ToolbarLayoutTest, FirstStartShowsTheFactoryLayoutAndStoresOnlyTheButtons) {
    // Must exist before the window opens, because a complaint about the stored layout comes up
    // during the start.
    ScopedMsgBoxAnswers answers({vbOK});
    OpenWindow();
    ExpectFactoryLayout();
    EXPECT_TRUE(answers.Requests().empty());
    // Nothing is stored for the bands until they are saved, while the original button order is
    // already written at the first start.
    EXPECT_FALSE(HasSetting(kInterface, BandKey(1)));
    EXPECT_EQ(QStringLiteral("New|Open|Save"),
              GetSetting(QStringLiteral("OriginalToolbar1"), QStringLiteral("Toolbar10")));
}

TEST_F(ToolbarLayoutTest, SavedOrderAndVisibilityComeBackAfterARestart) {
    ScopedMsgBoxAnswers answers({vbOK});
    OpenWindow();
    // The user drags the Grid band to the front and hides the Deform band. (Expert mode at
    // start-up brings back the Atmosphere and Misc bands whatever was stored.)
    CoolBar* cool = form1->CoolBar1();
    // Inserts bar 5 before bar 0, giving 5, 0, 1, 2, 3, 4, 6, 7.
    cool->insertToolBar(form1->Toolbar1(0), form1->Toolbar1(5));
    BandEntry(4)->trigger();
    ASSERT_FALSE(BandShown(4));
    ASSERT_EQ((std::vector<int>{5, 0, 1, 2, 3, 4, 6, 7}), Order());
    form1->SaveToolbars();
    EXPECT_EQ(QStringLiteral("100\n5\n"), GetSetting(kInterface, BandKey(1)));
    // Bar 4 is now in the sixth place, so its text, with 0 for hidden, is under key 6.
    EXPECT_EQ(QStringLiteral("0\n4\n"), GetSetting(kInterface, BandKey(6)));
    // An empty text follows the eighth band. The fallback "missing" shows that the key was really
    // written.
    EXPECT_TRUE(GetSetting(kInterface, BandKey(9), QStringLiteral("missing")).isEmpty());

    CloseWindow();
    OpenWindow();
    EXPECT_EQ((std::vector<int>{5, 0, 1, 2, 3, 4, 6, 7}), Order());
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(i != 4, BandShown(i)) << i;
        EXPECT_EQ(i != 4, BandEntry(i)->isChecked()) << i;
    }
    EXPECT_TRUE(answers.Requests().empty());
}

TEST_F(ToolbarLayoutTest, ADoubleClickBesideTheButtonsArrangesThemAndTheOrderIsKeptAcrossStarts) {
    ScopedMsgBoxAnswers answers({vbOK});
    OpenWindow();
    QToolBar* bar = form1->Toolbar1(0);
    const QString user = QStringLiteral("DefaultToolbar1");
    // In the window: "New" down once, then "Save" up to the top; a second window is cancelled.
    QTimer::singleShot(0, [] {
        auto* window = qobject_cast<frmToolbarButtons*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, window);
        ASSERT_EQ(3, window->List()->count());
        EXPECT_FALSE(window->cmdUp()->isEnabled()) << "the first row cannot go up";
        window->cmdDown()->click();
        window->List()->setCurrentRow(2);
        EXPECT_FALSE(window->cmdDown()->isEnabled()) << "the last row cannot go down";
        // From New, Open, Save the first step down gives Open, New, Save. Two steps up then bring
        // Save to the top, which works only if the current row follows the moved button.
        window->cmdUp()->click();
        window->cmdUp()->click();
        window->cmdOk()->click();
    });
    // Two pixels from the left edge the click lands on the bar itself and not on a button.
    QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(2, bar->height() / 2));
    EXPECT_EQ(QStringLiteral("Save|Open|New"), ButtonLayoutText(*bar));
    EXPECT_EQ(QStringLiteral("Save|Open|New"), GetSetting(user, QStringLiteral("Toolbar10")));
    QTimer::singleShot(0, [] {
        auto* window = qobject_cast<frmToolbarButtons*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, window);
        // Changes the order in the list only; after the reject the bar must still read Save, Open,
        // New.
        window->cmdDown()->click();
        window->reject();
    });
    QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(2, bar->height() / 2));
    EXPECT_EQ(QStringLiteral("Save|Open|New"), ButtonLayoutText(*bar));

    CloseWindow();
    OpenWindow();
    EXPECT_EQ(QStringLiteral("Save|Open|New"), ButtonLayoutText(*form1->Toolbar1(0)));
    // The factory order stays as designed, for the reset.
    EXPECT_EQ(QStringLiteral("New|Open|Save"),
              GetSetting(QStringLiteral("OriginalToolbar1"), QStringLiteral("Toolbar10")));
    EXPECT_TRUE(answers.Requests().empty());
}

TEST_F(ToolbarLayoutTest, AHiddenBandKeepsItsPlaceWhenOthersAreDragged) {
    ScopedMsgBoxAnswers answers({vbOK});
    OpenWindow();
    BandEntry(1)->trigger();
    // Bar 1 is hidden at this point but still holds its place between 0 and 2, so showing it again
    // moves nothing.
    form1->CoolBar1()->insertToolBar(form1->Toolbar1(0), form1->Toolbar1(7));
    EXPECT_EQ((std::vector<int>{7, 0, 1, 2, 3, 4, 5, 6}), Order());
    BandEntry(1)->trigger();
    EXPECT_TRUE(BandShown(1));
    EXPECT_EQ((std::vector<int>{7, 0, 1, 2, 3, 4, 5, 6}), Order());
}

TEST_F(ToolbarLayoutTest, StoredBandOfAPluginNotLoadedIsPassedOver) {
    QStringList texts = FactoryTexts();
    // Nine texts are now stored, eight of them for the window's own bars. The extra one must
    // neither shift the bars after it nor count as corruption.
    texts.insert(2, QStringLiteral("100\n-1\nTerrain Tools"));
    StoreLayout(texts);
    ScopedMsgBoxAnswers answers({vbOK});
    OpenWindow();
    ExpectFactoryLayout();
    EXPECT_TRUE(answers.Requests().empty());
}

struct CorruptCase {
    const char* name;
    int replaced; // the text replaced, from 0; -1 drops the last one
    const char* text;
};

void PrintTo(const CorruptCase& c, std::ostream* os) {
    *os << c.name;
}

class CorruptLayoutTest : public ToolbarLayoutTest, public ::testing::WithParamInterface<CorruptCase> {};

// Each case damages one stored text. The window must then tell the user once, show the factory
// layout and overwrite all the stored texts with it.
TEST_P(CorruptLayoutTest, IsToldThenResetAndSaved) {
    const CorruptCase& c = GetParam();
    // A layout that differs from the factory's, so the reset shows.
    QStringList texts = FactoryTexts();
    // Swaps the places of bars 0 and 7, and the next line hides bar 4, so both order and
    // visibility have to be restored.
    texts.swapItemsAt(0, 7);
    texts[4] = QStringLiteral("0\n4\n");
    if (c.replaced < 0)
        texts.removeLast();
    else
        texts[c.replaced] = QString::fromLatin1(c.text);
    StoreLayout(texts);

    ScopedMsgBoxAnswers answers({vbOK});
    OpenWindow();
    // Stops the test here if there was no message, because the first request is read next.
    ASSERT_EQ(1u, answers.Requests().size());
    EXPECT_EQ(QStringLiteral("Saved state of Toolbar is corrupt. Resetting Toolbar!"),
              answers.Requests()[0].prompt);
    EXPECT_EQ(vbOKOnly | vbInformation, answers.Requests()[0].style);
    ExpectFactoryLayout();
    const QStringList factory = FactoryTexts();
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(factory[n - 1], GetSetting(kInterface, BandKey(n))) << n;
    // The end mark after the eighth text is rewritten as well.
    EXPECT_TRUE(GetSetting(kInterface, BandKey(9), QStringLiteral("missing")).isEmpty());
}

// A text without its second line break is skipped when read, which leaves seven bars, as dropping
// the last text does. In the last case every text is readable, but bar 1 appears twice and bar 2
// not at all.
INSTANTIATE_TEST_SUITE_P(Layouts, CorruptLayoutTest,
                         ::testing::Values(CorruptCase{"SevenToolbars", -1, ""},
                                           CorruptCase{"MissingSecondSeparator", 3, "100\n3"},
                                           CorruptCase{"VisibilityNotANumber", 2, "shown\n2\n"},
                                           CorruptCase{"IndexNotANumber", 2, "100\ntwo\n"},
                                           CorruptCase{"IndexOfNoToolbar", 2, "100\n12\n"},
                                           CorruptCase{"SameToolbarTwice", 2, "100\n1\n"}),
                         [](const ::testing::TestParamInfo<CorruptCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ToolbarLayoutTest, ResetBringsBackTheFactoryLayoutAndKeepsAHiddenStripHidden) {
    ScopedMsgBoxAnswers answers({vbOK});
    OpenWindow();
    form1->CoolBar1()->insertToolBar(form1->Toolbar1(0), form1->Toolbar1(6));
    BandEntry(2)->trigger();
    // Hides the whole strip, which is separate from the state of the single bands.
    form1->mnuToolbar_Click();
    form1->ResetToolbar();
    ExpectFactoryLayout();
    // The reset shows band 2 again and restores the order, yet leaves the strip hidden and its
    // menu entry unchecked.
    EXPECT_TRUE(form1->CoolBar1()->isHidden());
    EXPECT_FALSE(form1->MenuItem(QStringLiteral("mnuToolbar"))->isChecked());
}

TEST_F(ToolbarLayoutTest, BandMenuEntryHidesAndShowsItsBand) {
    OpenWindow();
    BandEntry(6)->trigger();
    EXPECT_FALSE(BandShown(6));
    EXPECT_FALSE(BandEntry(6)->isChecked());
    // The band index counts from 1 and includes hidden bands, so bar 6 in its factory place gives
    // 7 even while it is not shown.
    EXPECT_EQ(7, GetToolbarBandIndex(*form1, form1->Toolbar1(6)));
    BandEntry(6)->trigger();
    EXPECT_TRUE(BandShown(6));
    EXPECT_TRUE(BandEntry(6)->isChecked());
}

} // namespace
