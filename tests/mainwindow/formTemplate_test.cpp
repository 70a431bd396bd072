/*
 * Drives the template window behind File > New and checks what the document holds after it closes.
 * Tests build a Templates folder, trigger the menu entry, act on the window from a timer while it
 * is modal, then read the world, title, recent files or message boxes. Row 0 of the list is the
 * built-in "New" entry and files follow it, so tests with one template file pick it as row 1. The
 * templates folder is shared on disk between tests, which is why the fixture removes it before and
 * after each one. A last group of tests loads the shipped templates directly, without the window.
 */
#include "WorldDocumentFixture.h"
#include "app/ProgramFolder.h"
#include "mainwindow/formTemplate.h"
#include "scene/Document.h"
#include "viewport/camera.h"

#include <QApplication>
#include <QDirIterator>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <vector>

namespace {

QStringList Entries(const formTemplate& dialog) {
    QStringList texts;
    for (int i = 0; i < dialog.List1()->count(); ++i)
        texts << dialog.List1()->item(i)->text();
    return texts;
}

// The main window over a Templates folder of the test's own making.
class Templates : public WorldDocumentTest {
protected:
    // Clearing at the start as well as at the end matters when an earlier run was interrupted: a
    // leftover file would add a list entry and shift the row numbers the tests select by.
    void SetUp() override {
        QDir(formTemplate::TemplatesFolder()).removeRecursively();
        WorldDocumentTest::SetUp();
    }
    void TearDown() override {
        QDir(formTemplate::TemplatesFolder()).removeRecursively();
        WorldDocumentTest::TearDown();
    }

    static QString TemplateFile(const QString& name) {
        return QDir(formTemplate::TemplatesFolder()).filePath(name);
    }

    // A template holding one group "crate", saved the way any world is.
    void MakeCrateTemplate() {
        QDir().mkpath(formTemplate::TemplatesFolder());
        AddTexturedGroup("crate", MakePicture(QStringLiteral("wood"), Qt::red), 0);
        ASSERT_TRUE(
            QorEngineSave(*form, TemplateFile(QStringLiteral("Crate.wld")), Doc().RootGroup, WorldSaveFlags));
        // Empties the document after saving, so a "crate" group found later can have come only
        // from opening the template. The check below proves the starting point.
        NewWorld(*form, true);
        ASSERT_EQ(0, Group("crate"));
    }

    bool InRecentFiles(const QString& path) const {
        const MostRecentUsedFiles& recent = *form->RecentFilesList();
        // TopIndex() is the last index and not a count, hence the inclusive bound.
        for (int32_t i = 0; i <= recent.TopIndex(); ++i)
            if (recent.Path(i) == path)
                return true;
        return false;
    }

    // File > New, with the template window handled by `act` once it is up.
    void NewWorldThroughMenu(std::function<void(formTemplate&)> act) {
        bool shown = false;
        // Queued before the trigger below, because the modal window runs its own event loop inside
        // trigger() and the call returns once the window is closed. The timer fires in that loop,
        // so capturing locals by reference works, and `act` has to close the window for the test
        // to go on.
        QTimer::singleShot(0, form.get(), [&] {
            // The cast gives null when no modal widget is up or it is of another type; `shown`
            // then stays false and the expectation after the trigger fails.
            auto* dialog = qobject_cast<formTemplate*>(QApplication::activeModalWidget());
            shown = dialog != nullptr;
            if (dialog)
                act(*dialog);
        });
        form->MenuItem(QStringLiteral("mnuNew"))->trigger();
        EXPECT_TRUE(shown);
    }
};

struct ListCase {
    const char* name;
    std::vector<const char*> files; // a trailing "/" makes a folder
    QStringList expected;
};

// GoogleTest finds this overload by argument lookup and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.name;
}

class TemplateList : public Templates, public ::testing::WithParamInterface<ListCase> {};

TEST_P(TemplateList, ShowsNewThenTheWorldFilesOfTheFolderByName) {
    // Entries are made in the order given, so a folder has to stand before the files inside it, as
    // "sub.wld/" does before "sub.wld/inner.wld". With no entries the loop does not run and the
    // Templates folder does not exist at all.
    for (const char* entry : GetParam().files) {
        const QString path = TemplateFile(QString::fromLatin1(entry));
        if (path.endsWith(QLatin1Char('/')))
            ASSERT_TRUE(QDir().mkpath(path));
        else {
            QDir().mkpath(formTemplate::TemplatesFolder());
            Write(path, "x");
        }
    }
    // The window is built but not shown: the list and its selected row must be ready once the
    // constructor returns.
    const formTemplate dialog(*form);
    EXPECT_EQ(GetParam().expected, Entries(dialog));
    EXPECT_EQ(0, dialog.List1()->currentRow());
}

// Expecting "a" before "B" pins an order that ignores case, since by character code "B" (66) would
// come before "a" (97). "a.wld.bak" is left out because its last ending is not the world one, and
// a file New.wld gives a second "New" beside the built-in entry.
INSTANTIATE_TEST_SUITE_P(
    Folders, TemplateList,
    ::testing::Values(ListCase{"NoFolder", {}, {QStringLiteral("New")}},
                      ListCase{"OnlyWorldFilesAnyCaseNoSubFolders",
                               {"c.txt", "B.WLD", "a.wld", "sub.wld/", "sub.wld/inner.wld", "a.wld.bak"},
                               {QStringLiteral("New"), QStringLiteral("a"), QStringLiteral("B")}},
                      ListCase{
                          "ATemplateNamedNew", {"New.wld"}, {QStringLiteral("New"), QStringLiteral("New")}}),
    [](const auto& info) { return std::string(info.param.name); });

// How the window is left: the entry chosen and the key or button that closes it.
struct CloseCase {
    const char* name;
    // Text as the list shows it, without the file ending, because the test looks it up by exact
    // match.
    const char* entry;
    std::function<void(formTemplate&)> close;
    bool opensTemplate;
};

void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

class TemplateChoice : public Templates, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(TemplateChoice, OpensTheChosenTemplateAsTheDocumentOrKeepsTheEmptyWorld) {
    MakeCrateTemplate();
    NewWorldThroughMenu([this](formTemplate& dialog) {
        const QList<QListWidgetItem*> found =
            dialog.List1()->findItems(QString::fromLatin1(GetParam().entry), Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty());
        dialog.List1()->setCurrentItem(found.constFirst());
        GetParam().close(dialog);
    });

    EXPECT_TRUE(form->WorldLoaded());
    // The world is untitled in both outcomes, so the presence of the "crate" group is what tells
    // them apart.
    if (GetParam().opensTemplate) {
        // The template's world, as a new world without a file of its own; it is no recent file.
        EXPECT_NE(0, Group("crate"));
        EXPECT_EQ(kUntitledWorld, Doc().CurrentWorldFile);
        EXPECT_EQ(Title(" - ", kUntitledWorld), form->windowTitle());
        EXPECT_FALSE(InRecentFiles(TemplateFile(QStringLiteral("Crate.wld"))));
    } else {
        EXPECT_EQ(0, Group("crate"));
        EXPECT_EQ(kUntitledWorld, Doc().CurrentWorldFile);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Closing, TemplateChoice,
    ::testing::Values(CloseCase{"OkOnTemplate", "Crate", [](formTemplate& d) { d.cmdOk()->click(); }, true},
                      CloseCase{"EnterOnTemplate", "Crate",
                                [](formTemplate& d) { QTest::keyClick(d.List1(), Qt::Key_Return); }, true},
                      CloseCase{"DoubleClickOnTemplate", "Crate",
                                [](formTemplate& d) {
                                    // The rectangle is in viewport coordinates, so the clicks
                                    // below go to the list's viewport and not to the list itself.
                                    const QRect r = d.List1()->visualItemRect(d.List1()->currentItem());
                                    // A double click as the platform delivers it: a click, then the second
                                    // press.
                                    QTest::mouseClick(d.List1()->viewport(), Qt::LeftButton, {}, r.center());
                                    // Should the double click not close the window, the reject()
                                    // below ends the modal loop. The test then fails on the
                                    // missing group instead of hanging.
                                    QTest::mouseDClick(d.List1()->viewport(), Qt::LeftButton, {}, r.center());
                                    // Nothing else may keep the window open.
                                    if (d.isVisible())
                                        d.reject();
                                },
                                true},
                      CloseCase{"OkOnNew", "New", [](formTemplate& d) { d.cmdOk()->click(); }, false},
                      CloseCase{"EscOnTemplate", "Crate",
                                [](formTemplate& d) { QTest::keyClick(d.List1(), Qt::Key_Escape); }, false},
                      CloseCase{"CancelOnTemplate", "Crate", [](formTemplate& d) { d.cmdCancel()->click(); },
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

// Every listed template opens as the file it was listed from, whatever the case of its name.
class TemplateFileName : public Templates, public ::testing::WithParamInterface<const char*> {};

TEST_P(TemplateFileName, OpensTheFileAsStored) {
    MakeCrateTemplate();
    const QString file = QString::fromLatin1(GetParam());
    ASSERT_TRUE(QFile::rename(TemplateFile(QStringLiteral("Crate.wld")), TemplateFile(file)));
    // Collects message boxes raised while the template opens; an empty list afterwards means no
    // load error was reported.
    ScopedMsgBoxAnswers answers;
    NewWorldThroughMenu([](formTemplate& dialog) {
        ASSERT_EQ(2, dialog.List1()->count());
        // Chosen by row and not by text, because for New.wld both rows read "New".
        dialog.List1()->setCurrentRow(1);
        dialog.cmdOk()->click();
    });
    EXPECT_TRUE(answers.Requests().empty());
    EXPECT_NE(0, Group("crate"));
    // Opened from that file, and like every world made from a template it has no file of its own.
    EXPECT_EQ(kUntitledWorld, Doc().CurrentWorldFile);
}

INSTANTIATE_TEST_SUITE_P(Names, TemplateFileName, ::testing::Values("B.WLD", "Mixed.Wld", "New.wld"),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "B.WLD" becomes "B_WLD".
                             QString name = QString::fromLatin1(info.param);
                             return name.replace(QLatin1Char('.'), QLatin1Char('_')).toStdString();
                         });

TEST_F(Templates, NewLeavesTheViewsAsResetViewsPutsThem) {
    // Each view's distance, eye distance and eye position.
    const auto views = [] {
        std::vector<double> state;
        for (const auto& cam : ViewportCameras) {
            state.push_back(cam->dblViewingDistance);
            state.push_back(QOR_camera_get_distance_from_eye(cam->lngSceneCamera));
            for (const double c : cam->EyePosition())
                state.push_back(c);
        }
        return state;
    };
    NewWorldThroughMenu([](formTemplate& dialog) {
        dialog.List1()->setCurrentRow(0);
        dialog.cmdOk()->click();
    });
    ASSERT_TRUE(form->WorldLoaded());
    // Copied out before the reset, so the comparison is between the views New left and the views
    // the reset makes. Equality is exact, with no tolerance.
    const std::vector<double> shown = views();
    form->mnuResetViews_Click();
    EXPECT_EQ(views(), shown);
}

TEST_F(Templates, SavingAWorldMadeFromATemplateAsksWhereAndLeavesTheTemplateAlone) {
    MakeCrateTemplate();
    // Every file of the Templates folder with its bytes.
    const auto templates = [] {
        // Keyed by path, so the order in which the folder is walked has no effect, while an added,
        // removed or altered file makes two snapshots differ.
        std::map<QString, QByteArray> files;
        QDirIterator it(formTemplate::TemplatesFolder(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            files[file] = Contents(file);
        }
        return files;
    };
    const auto before = templates();
    NewWorldThroughMenu([](formTemplate& dialog) {
        dialog.List1()->setCurrentRow(1);
        dialog.cmdOk()->click();
    });
    ASSERT_NE(0, Group("crate"));
    Edit();
    // Save asks for a file; a cancelled dialog saves nothing.
    dialogs.clear();
    AnswerDialogs({QString()});
    form->MenuItem(QStringLiteral("mnuSave"))->trigger();
    ASSERT_EQ(1u, dialogs.size());
    EXPECT_EQ(FileDialogRequest::Kind::Save, dialogs[0].kind);
    EXPECT_TRUE(before == templates());
    // The world goes where the user says.
    AnswerDialogs({Path(QStringLiteral("crates.wld"))});
    // Asks again, since the cancelled save left the world without a file. This time an answer is
    // given, and the world takes that path as its own.
    form->MenuItem(QStringLiteral("mnuSave"))->trigger();
    EXPECT_EQ(Path(QStringLiteral("crates.wld")), Doc().CurrentWorldFile);
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("crates.wld"))).isFile());
    EXPECT_TRUE(before == templates());
    EXPECT_FALSE(Unsaved());
}

TEST_F(Templates, TemplateThatFailsToLoadIsReportedAndLeavesTheEmptyWorld) {
    QDir().mkpath(formTemplate::TemplatesFolder());
    // Still appears in the list as row 1, which goes by file name and not by content, so the
    // failure comes when the file is opened.
    Write(TemplateFile(QStringLiteral("Broken.wld")), "not a world");
    ScopedMsgBoxAnswers answers;
    NewWorldThroughMenu([](formTemplate& dialog) {
        dialog.List1()->setCurrentRow(1);
        dialog.cmdOk()->click();
        // The window closes as after a load that worked.
        EXPECT_FALSE(dialog.isVisible());
    });
    ASSERT_EQ(1u, answers.Requests().size());
    // Checks just the first line of the message, leaving the details after the line break free to
    // vary.
    EXPECT_TRUE(answers.Requests()[0].prompt.startsWith(gStr[2] + QLatin1Char('\n')));
    EXPECT_TRUE(form->WorldLoaded());
    EXPECT_EQ(kUntitledWorld, Doc().CurrentWorldFile);
}

// The templates shipped beside the program, made by the engine at build time.
struct ShippedCase {
    const char* file;
    const char* group;
    int polygons;
};

void PrintTo(const ShippedCase& c, std::ostream* os) {
    *os << c.file;
}

// Built on WorldDocumentTest and not on Templates, so the folder removal in that fixture's set-up
// and tear-down does not run here.
class ShippedTemplate : public WorldDocumentTest, public ::testing::WithParamInterface<ShippedCase> {};

TEST_P(ShippedTemplate, OpensWithItsGeometryALightAndACamera) {
    const QString file = QDir(ExecutableFolder())
                             .filePath(QStringLiteral("Templates/") + QString::fromLatin1(GetParam().file));
    ASSERT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    ASSERT_TRUE(LoadWorld(*form, file));
    const int32_t group = Group(GetParam().group);
    // Zero means no group of that name; stopping here keeps the calls below from working on an
    // invalid handle.
    ASSERT_NE(0, group);
    EXPECT_EQ(Doc().RootGroup, QOR_group_get_father_group(group));
    EXPECT_EQ(GetParam().polygons, QOR_group_get_number_of_polygons(group));
    EXPECT_NE(0, QOR_light_get_using_name("Light01"));
    EXPECT_NE(0, QOR_camera_get_using_name("Camera01"));
}

// Tests are named after the group, as the file names hold spaces and dots that a test name may
// not.
INSTANTIATE_TEST_SUITE_P(Shipped, ShippedTemplate,
                         ::testing::Values(ShippedCase{"Empty Room.wld", "Room", 6},
                                           ShippedCase{"Ground Plane.wld", "Ground", 1}),
                         [](const auto& info) { return std::string(info.param.group); });

} // namespace
