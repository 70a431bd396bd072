/*
 * Checks the tables that give windows their texts, first as data and then at work. The data test
 * looks up each string id and message index the tables use; the others apply tables to forms
 * filled with matching controls, to forms with gaps, and to real windows. Controls are found by
 * object name, so the names set here must equal those in the tables. The main window's routine
 * passes over entries that fail, while the routines of formTip and formAlign throw to their
 * caller.
 */
#include "app/CaptionTables.h"
#include "app/Captions.h"
#include "app/LocaleResources.h"
#include "app/formAbout.h"
#include "app/formError.h"
#include "app/formTip.h"
#include "math/AppError.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// The language is global state, so it is set again before each test; the literal texts expected
// below are the English ones.
class CaptionsTest : public ::testing::Test {
protected:
    void SetUp() override { SetAppLCID(409); }
};

// The form becomes the parent, which makes it the owner and lets findChild reach the bar by its
// name.
QToolBar* AddToolBar(QWidget& form, const QString& name, int buttons) {
    auto* bar = new QToolBar(&form);
    bar->setObjectName(name);
    for (int j = 0; j < buttons; ++j)
        bar->addAction(QStringLiteral("button"));
    return bar;
}

// A window made of controls of the right kinds for every entry of a table, so the whole table
// can be applied to it.
void BuildFormFor(QWidget& form, const CaptionTable& table) {
    // A bar is built once but may be named by several entries, so its highest button number is
    // worked out beforehand. Entries for buttons 2, 5 and 3 of one bar give 5; these numbers start
    // at 1, so 5 buttons are enough.
    std::map<std::string, int> buttonsNeeded;
    for (const CaptionEntry& e : table.entries) {
        if (e.target == CaptionTarget::ToolBarWalk || e.target == CaptionTarget::ToolButtonToolTip ||
            e.target == CaptionTarget::ToolButtonCaption)
            buttonsNeeded[e.control] = std::max(buttonsNeeded[e.control], e.item);
    }
    for (const CaptionEntry& e : table.entries) {
        const QString name = QString::fromStdString(e.control);
        // An entry without a control needs nothing built. A control named by several entries, such
        // as a label with both a text and a tool tip, is made at its first entry and must not be
        // made twice.
        if (e.control.empty() || form.findChild<QObject*>(name))
            continue;
        switch (e.target) {
        case CaptionTarget::ToolBarWalk:
        case CaptionTarget::ToolButtonToolTip:
        case CaptionTarget::ToolButtonCaption:
            AddToolBar(form, name, buttonsNeeded[e.control]);
            break;
        case CaptionTarget::ToolButtonKeyTip: {
            QToolBar* bar = AddToolBar(form, name, 0);
            // The buttons are found by name here, not by position. They are added for the bar's
            // entries in one go, because the check at the top of the loop skips the bar's later
            // entries.
            for (const CaptionEntry& k : table.entries)
                if (k.control == e.control)
                    bar->addAction(QStringLiteral("b"))->setObjectName(QString::fromStdString(k.key));
            break;
        }
        case CaptionTarget::PanelToolTip: {
            auto* bar = new QStatusBar(&form);
            bar->setObjectName(name);
            // The panels are children of the bar and named Panel1 and Panel2; the same names recur
            // under other status bars, so a panel is looked up within its own bar.
            for (int i = 1; i <= 2; ++i) {
                auto* panel = new QLabel(bar);
                panel->setObjectName(QStringLiteral("Panel%1").arg(i));
                bar->addWidget(panel);
            }
            break;
        }
        case CaptionTarget::ComboList:
            (new QComboBox(&form))->setObjectName(name);
            break;
        case CaptionTarget::Text:
            (new QLineEdit(&form))->setObjectName(name);
            break;
        case CaptionTarget::ListItem: {
            auto* list = new QListWidget(&form);
            list->setObjectName(name);
            // List positions start at 0, so the list grows until its count exceeds the item: item
            // 3 on an empty list adds four entries, and a later item 1 adds none.
            for (const CaptionEntry& k : table.entries)
                if (k.control == e.control)
                    while (list->count() <= k.item)
                        list->addItem(QStringLiteral("entry"));
            break;
        }
        case CaptionTarget::TabCaption: {
            auto* tabs = new QTabWidget(&form);
            tabs->setObjectName(name);
            for (int i = 0; i < 4; ++i)
                tabs->addTab(new QWidget(tabs), QStringLiteral("t"));
            break;
        }
        // The remaining targets get a label, which can carry a text as well as a tool tip.
        default:
            (new QLabel(&form))->setObjectName(name);
            break;
        }
    }
}

} // namespace

TEST_F(CaptionsTest, EveryTableNamesOnlyTextsTheStringTableHas) {
    std::set<std::string> windows;
    for (const CaptionTable* table : AllCaptionTables()) {
        SCOPED_TRACE(table->window);
        // The insert fails when two tables carry the same window name.
        EXPECT_TRUE(windows.insert(table->window).second);
        for (const CaptionEntry& e : table->entries) {
            SCOPED_TRACE(e.control);
            // An entry refers to its text in one of two ways: ids go through GetLocaleString,
            // messages are indices into gStr. The switch sorts them, since the same number means
            // different texts in the two.
            std::vector<int32_t> ids;
            std::vector<int32_t> messages;
            switch (e.target) {
            case CaptionTarget::ToolBarWalk:
                // Buttons take consecutive ids starting one above the entry's own: id 100 with
                // item 3 checks 101, 102 and 103, not 100 itself.
                for (int j = 1; j <= e.item; ++j)
                    ids.push_back(e.id + j);
                break;
            case CaptionTarget::ComboList:
                messages = e.list;
                break;
            case CaptionTarget::HelpFile:
                // The id of a help file entry is an index into gStr, not a string id.
                messages = {e.id};
                break;
            default:
                ids = {e.id};
                break;
            }
            for (const int32_t id : ids) {
                EXPECT_GE(id, 100);
                // The table's ids, then the editor's own texts from 700 on.
                EXPECT_TRUE(id <= 642 || id >= 700) << id;
                EXPECT_FALSE(GetLocaleString(id).isEmpty()) << id;
            }
            for (const int32_t k : messages)
                EXPECT_FALSE(gStr.at(static_cast<size_t>(k)).isEmpty()) << "gStr " << k;
        }
    }
    // Counts distinct window names, so adding or removing a table means changing this number.
    EXPECT_EQ(22u, windows.size());
}

TEST_F(CaptionsTest, EveryTableAppliesToControlsOfTheRightKinds) {
    for (const CaptionTable* table : AllCaptionTables()) {
        SCOPED_TRACE(table->window);
        QMainWindow form;
        BuildFormFor(form, *table);
        CaptionTable strict = *table;
        // Changed on a copy, so the shared table keeps its setting. With skipping off, an entry
        // that would be passed over quietly in use throws here and is noticed.
        strict.skipFailingEntries = false;
        EXPECT_NO_THROW(ApplyCaptionTable(&form, strict));
    }
}

TEST_F(CaptionsTest, MainWindowTextsLandWhereTheyBelong) {
    QMainWindow form;
    BuildFormFor(form, CaptionTable_Form1());
    auto* combo = form.findChild<QComboBox*>(QStringLiteral("cmbObj"));
    // Emptied first, so that a value from an earlier test cannot satisfy the check further down.
    gAppHelpFile.clear();
    SetCaptions_Form1(&form);

    EXPECT_EQ((QStringList{gStr[3], gStr[4], gStr[5]}),
              (QStringList{combo->itemText(0), combo->itemText(1), combo->itemText(2)}));
    EXPECT_EQ(3, combo->count());
    // Filling the list chooses no entry; the index must be -1 even though Qt selects the first
    // item added to an empty combo box.
    EXPECT_EQ(-1, combo->currentIndex());
    EXPECT_EQ(6, form.findChild<QComboBox*>(QStringLiteral("cmbNewObjType"))->count());
    EXPECT_EQ(QStringLiteral("Help/en/index.html"), gAppHelpFile);
    auto* label15 = form.findChild<QLabel*>(QStringLiteral("label23_15"));
    // Text and tool tip of the one label come from two different strings, 161 and 158, so both
    // entries must have been applied.
    EXPECT_EQ(GetLocaleString(161), label15->text());
    EXPECT_EQ(GetLocaleString(158), label15->toolTip());
    EXPECT_EQ(QStringLiteral("Name"),
              form.findChild<QLineEdit*>(QStringLiteral("txtSelectedGrpName"))->text());
    EXPECT_EQ(QStringLiteral("Number of Polygons in Selected Group"),
              form.findChild<QStatusBar*>(QStringLiteral("StatusBar1"))
                  ->findChild<QLabel*>(QStringLiteral("Panel2"))
                  ->toolTip());
    // The positions in actions() start at 0, so bar6[3] is the fourth button.
    const QList<QAction*> bar6 = form.findChild<QToolBar*>(QStringLiteral("Toolbar1_6"))->actions();
    EXPECT_EQ(QStringLiteral("Zoom Extents"), bar6[0]->toolTip());
    EXPECT_EQ(QStringLiteral("Center Obj In View"), bar6[3]->toolTip());
    EXPECT_EQ(QStringLiteral("Misc"), form.findChild<QLabel*>(QStringLiteral("mnuToolbarBands_7"))->text());
}

// A filled edit-mode list keeps what it offers and which entry is chosen through the captions of
// a change of language: its entries are renamed where they stand. Empty, it is filled.
TEST_F(CaptionsTest, AFilledModeListIsRenamedInPlaceKeepingItsEntriesAndChoice) {
    QMainWindow form;
    BuildFormFor(form, CaptionTable_Form1());
    auto* modes = form.findChild<QComboBox*>(QStringLiteral("cmbObj"));
    auto* subModes = form.findChild<QComboBox*>(QStringLiteral("cmbObjEditGeom"));
    // Adding to an empty combo box makes this entry the current one, which is why currentText can
    // be compared after the renaming.
    modes->addItem(QStringLiteral("Neues Objekt"));
    subModes->addItems({QStringLiteral("Punkt"), QStringLiteral("Polygon")});
    subModes->setCurrentIndex(1);
    SetCaptions_Form1(&form);
    EXPECT_EQ(1, modes->count());
    EXPECT_EQ(gStr[3], modes->currentText());
    EXPECT_EQ(2, subModes->count());
    EXPECT_EQ(gStr[6], subModes->itemText(0));
    // The second entry takes gStr[10], not the neighbour of gStr[6]: the names follow the order of
    // the table's list, not consecutive indices.
    EXPECT_EQ(gStr[10], subModes->currentText());
    // More entries than the list has are not its own: it is filled afresh.
    modes->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // The list now holds 1 + 3 = 4 entries against the three captions it has, so it is cleared and
    // filled, and the earlier choice is lost.
    SetCaptions_Form1(&form);
    EXPECT_EQ(3, modes->count());
    EXPECT_EQ(-1, modes->currentIndex());
}

TEST_F(CaptionsTest, WalkedToolBarGivesAnExtraButtonTheNextIdAndSkipsSeparators) {
    QMainWindow form;
    // Two buttons, a separator and two more buttons: the separator must not use up an id. "Save"
    // therefore goes to the third button, although that is the fourth action, and the button after
    // it continues with the next id.
    QToolBar* bar = AddToolBar(form, QStringLiteral("Toolbar1_0"), 2);
    bar->addSeparator();
    bar->addAction(QStringLiteral("third"));
    bar->addAction(QStringLiteral("fourth"));
    SetCaptions_Form1(&form);
    QStringList tips;
    for (QAction* a : bar->actions())
        if (!a->isSeparator())
            tips << a->toolTip();
    EXPECT_EQ((QStringList{QStringLiteral("New"), QStringLiteral("Open"), QStringLiteral("Save"),
                           QStringLiteral("Select")}),
              tips);
}

TEST_F(CaptionsTest, MainWindowPassesOverMissingControlsAndCaptionsTheRest) {
    // Tool bar 3 and most panels are missing: everything after them still gets its text.
    QMainWindow form;
    QToolBar* bars[3];
    // Gives the three bars 3, 1 and 10 buttons, enough for the positions checked below.
    for (int i = 0; i < 3; ++i)
        bars[i] = AddToolBar(form, QStringLiteral("Toolbar1_%1").arg(i), i == 1 ? 1 : (i == 0 ? 3 : 10));
    QToolBar* bar4 = AddToolBar(form, QStringLiteral("Toolbar1_4"), 4);
    auto* view = new QLabel(QStringLiteral("designed"), &form);
    view->setObjectName(QStringLiteral("lblPicView_0"));
    // The control exists under the right name but is a plain QWidget; it has to be passed over
    // just like a missing one.
    auto* wrongKind = new QWidget(&form);
    wrongKind->setObjectName(QStringLiteral("chkLightOn"));
    auto* lastLabel = new QLabel(&form);
    lastLabel->setObjectName(QStringLiteral("label23_28"));
    // A menu takes its caption as its title, and its entries are reached through the object names
    // of their actions.
    auto* popup = new QMenu(&form);
    popup->setObjectName(QStringLiteral("mnuModelGallery"));
    popup->addAction(QStringLiteral("mnuModelGalleryRemove"))
        ->setObjectName(QStringLiteral("mnuModelGalleryRemove"));
    gAppHelpFile.clear();

    EXPECT_NO_THROW(SetCaptions_Form1(&form));

    // From here on each check looks at a control that is present, to show that the gaps around it
    // did not end the run.
    EXPECT_EQ(QStringLiteral("Save"), bars[0]->actions()[2]->toolTip());
    EXPECT_EQ(QStringLiteral("Selection List"), bars[1]->actions()[0]->toolTip());
    EXPECT_EQ(QStringLiteral("Zoom Camera"), bars[2]->actions()[6]->toolTip());
    EXPECT_EQ(QStringLiteral("Help/en/index.html"), gAppHelpFile);
    EXPECT_EQ(QStringLiteral("Bend"), bar4->actions()[3]->toolTip());
    EXPECT_EQ(QStringLiteral("Left"), view->text());
    EXPECT_EQ(QStringLiteral("Filter Glass"), lastLabel->text());
    EXPECT_EQ(QStringLiteral("ModelGallery"), popup->title());
    EXPECT_EQ(QStringLiteral("Remove from Gallery"), popup->actions()[0]->text());
}

TEST_F(CaptionsTest, OtherRoutinesRaiseAMissingControlToTheirCaller) {
    QWidget empty;
    // The form has no children, so the first entry that names a control throws. The window title
    // needs no control and is set before that; it is not taken back.
    EXPECT_THROW(SetCaptions_formTip(&empty), AppError);
    // Entries before the failing one have been applied.
    EXPECT_EQ(QStringLiteral("Tip of the Day"), empty.windowTitle());
    EXPECT_THROW(SetCaptions_formAlign(&empty), AppError);
}

TEST_F(CaptionsTest, BuiltWindowsCarryEveryControlTheirTableNames) {
    struct Case {
        const CaptionTable& table;
        // A factory rather than a finished window, so each window is built inside the loop, under
        // the trace that names it.
        std::function<std::unique_ptr<QWidget>()> make;
    };
    const Case cases[] = {
        {CaptionTable_formAbout(), [] { return std::make_unique<formAbout>(); }},
        {CaptionTable_formTip(), [] { return std::make_unique<formTip>(); }},
        {CaptionTable_formError(), [] { return std::make_unique<formError>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table.window);
        const std::unique_ptr<QWidget> w = c.make();
        // Relies on the first entry of each of these tables being the window's title.
        EXPECT_EQ(GetLocaleString(c.table.entries[0].id), w->windowTitle());
        for (const CaptionEntry& e : c.table.entries) {
            if (e.control.empty())
                continue;
            auto* o = w->findChild<QObject*>(QString::fromStdString(e.control));
            // ASSERT rather than EXPECT: it ends the test on a missing control, before the pointer
            // is used.
            ASSERT_NE(nullptr, o) << e.control;
            auto* label = qobject_cast<QLabel*>(o);
            // Texts are compared only for captions on labels; for other kinds of control or
            // target, being present under the right name is enough.
            if (label && e.target == CaptionTarget::Caption) {
                EXPECT_EQ(GetLocaleString(e.id), label->text()) << e.control;
            }
        }
    }
}
