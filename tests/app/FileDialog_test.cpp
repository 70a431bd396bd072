/*
 * Opens the real file dialogs through ShowFileDialog and drives them while they are modal. One
 * test walks through a series of dialogs to see which folder each opens in, the other reads the
 * file list to check its dates and column widths in two languages. The remembered folder and the
 * interface language outlive a dialog, so the fixture resets both before and after each test.
 */
#include "app/FileDialog.h"
#include "app/LanguageComponent.h"
#include "app/LocaleResources.h"
#include "support/GermanComponent.h"
#include "support/ModalWindow.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The real dialogs of the service, opened, looked at and answered as the user would.
class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ForgetFileDialogValues();
        SetAppLCID(409);
        ASSERT_TRUE(dir.isValid());
    }
    // Removing the language folder keeps a component installed by one test from being found by the
    // next.
    void TearDown() override {
        ForgetFileDialogValues();
        SetAppLCID(409);
        QDir(LanguageComponent::Folder()).removeRecursively();
    }

    QString Path(const QString& relative) const { return QDir(dir.path()).filePath(relative); }

    // The folder expected when nothing is remembered yet: the documents folder if the system names
    // one that exists, otherwise the home folder.
    static QString Documents() {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
    }

    // Opens a dialog of the kind starting with name; answers it with the file answer ("" cancels,
    // a bare name is typed into the dialog's own folder). Returns the folder it opened in and what
    // the service gave back.
    static std::pair<QString, QString> Use(FileDialogRequest::Kind kind, const QString& name,
                                           const QString& answer) {
        FileDialogRequest request;
        request.kind = kind;
        request.filter = QStringLiteral("Worlds|*.wld");
        request.fileName = name;
        QString opened;
        QString chosen;
        // ShowFileDialog blocks until the dialog closes, so the second function looks at the open
        // dialog and the third answers it; chosen is set once the call returns.
        WhileOpen<QFileDialog>([&] { chosen = ShowFileDialog(nullptr, request); },
                               [&](QFileDialog& dialog) { opened = dialog.directory().absolutePath(); },
                               [&](QFileDialog& dialog) {
                                   if (answer.isEmpty()) {
                                       dialog.reject();
                                       return;
                                   }
                                   // As the user types it into the name box.
                                   auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                                   ASSERT_NE(nullptr, name);
                                   name->setText(answer);
                                   // QFileDialog makes accept protected, so it is invoked through
                                   // the public slot of QDialog and still reaches the file
                                   // dialog's own version.
                                   QMetaObject::invokeMethod(&dialog, &QDialog::accept);
                               });
        return {opened, chosen};
    }

    QTemporaryDir dir;
};

} // namespace

// Each dialog opens where the last one was confirmed, a cancelled one changing nothing; the first
// one opens in the user's documents, and a name given with its folder opens there.
TEST_F(FileDialogTest, OpensWhereTheLastOneWasConfirmedAndFirstInTheDocuments) {
    using Kind = FileDialogRequest::Kind;
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("worlds"))));
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("other"))));
    // Open accepts an existing file, so the one confirmed in the second step has to be there.
    QFile(Path(QStringLiteral("worlds/old.wld"))).open(QIODevice::WriteOnly);
    struct Step {
        const char* what;
        Kind kind;
        QString name;
        QString answer;
        QString opensIn;
        QString gives;
    };
    // The steps build on each other and must keep their order. Confirming in worlds makes the next
    // two dialogs open there, and the bare name meinquader.wld lands there as well. The fifth
    // opens in other because its name carries that folder, but it is cancelled, so the sixth is
    // back in worlds.
    const Step steps[] = {
        {"first Save As of a new world", Kind::Save, QStringLiteral("Untitled.wld"), QString(), Documents(),
         QString()},
        {"Open, confirmed", Kind::Open, QString(), Path(QStringLiteral("worlds/old.wld")), Documents(),
         Path(QStringLiteral("worlds/old.wld"))},
        {"Save As of a new world, cancelled", Kind::Save, QStringLiteral("Untitled.wld"), QString(),
         Path(QStringLiteral("worlds")), QString()},
        {"Save As of a new world, a typed name", Kind::Save, QStringLiteral("Untitled.wld"),
         QStringLiteral("meinquader.wld"), Path(QStringLiteral("worlds")),
         Path(QStringLiteral("worlds/meinquader.wld"))},
        {"Save As of a world of another folder, cancelled", Kind::Save, Path(QStringLiteral("other/a.wld")),
         QString(), Path(QStringLiteral("other")), QString()},
        {"Open after it", Kind::Open, QString(), QString(), Path(QStringLiteral("worlds")), QString()},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const auto [opened, chosen] = Use(step.kind, step.name, step.answer);
        EXPECT_EQ(QDir(step.opensIn).absolutePath(), opened);
        EXPECT_EQ(step.gives, chosen);
    }
}

// The interface language writes the dialog's dates, and its columns show whole at opening.
TEST_F(FileDialogTest, WritesDatesInTheInterfaceLanguageAndShowsItsColumnsWhole) {
    ASSERT_NO_FATAL_FAILURE(InstallGermanComponent());
    // The subfolder and level.wld make the two rows that the wait below counts.
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("worlds/sub folder"))));
    QFile world(Path(QStringLiteral("worlds/level.wld")));
    ASSERT_TRUE(world.open(QIODevice::WriteOnly));
    world.write("world");
    // The bytes must be on disk before the time is set, since writing them later would give the
    // file a new modification time.
    world.flush();
    ASSERT_TRUE(
        world.setFileTime(QDateTime(QDate(2024, 3, 7), QTime(9, 5)), QFileDevice::FileModificationTime));
    world.close();

    // Day and month differ, so their order shows: 7 March is 3/7/24 in English and 07.03.24 in
    // German. The text need only contain the date, so the English case leaves the time open.
    const struct {
        int32_t language;
        const char* date;
    } cases[] = {{409, "3/7/24"}, {407, "07.03.24 09:05"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        SetAppLCID(c.language);
        FileDialogRequest request;
        request.filter = QStringLiteral("Worlds|*.wld");
        request.fileName = Path(QStringLiteral("worlds/level.wld"));
        WhileOpen<QFileDialog>(
            [&] { ShowFileDialog(nullptr, request); },
            [&](QFileDialog& dialog) {
                auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
                ASSERT_NE(nullptr, view);
                QHeaderView* header = view->header();
                // QTreeView makes sizeHintForColumn protected while its base class has it public,
                // hence the base pointer.
                const QAbstractItemView* items = view;
                // Looks the row up afresh at each call, because the list is filled in the
                // background and an index kept from earlier may no longer fit.
                const auto entry = [&]() -> std::optional<QModelIndex> {
                    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
                        const QModelIndex name = view->model()->index(row, 0, view->rootIndex());
                        if (name.data().toString() == QLatin1String("level.wld"))
                            return name;
                    }
                    return std::nullopt;
                };
                // Whether every column after the name is as wide as its heading and its texts, and
                // all of them fit the view.
                const auto whole = [&] {
                    // Starts after column 0, the name, which may be cut short to make room for the
                    // others.
                    for (int column = 1; column < header->count(); ++column)
                        if (header->sectionSize(column) <
                            std::max(items->sizeHintForColumn(column), header->sectionSizeHint(column)))
                            return false;
                    return header->length() <= view->viewport()->width();
                };
                // The folder is read in the background, so this runs the event loop until both
                // rows are there and the columns have settled, for 20 seconds at the longest.
                EXPECT_TRUE(QTest::qWaitFor(
                    [&] { return entry() && view->model()->rowCount(view->rootIndex()) == 2 && whole(); },
                    20000));
                // Stops here if the row never came, as the next line reads through the optional.
                ASSERT_TRUE(entry());
                // Column 3 of the file system model is the modification date.
                const QString date = entry()->siblingAtColumn(3).data().toString();
                EXPECT_TRUE(date.contains(QLatin1String(c.date))) << date.toStdString();
                // Repeats part of the awaited condition so that a failure names the column and its
                // widths.
                for (int column = 1; column < header->count(); ++column)
                    EXPECT_GE(header->sectionSize(column), items->sizeHintForColumn(column)) << column;
                EXPECT_LE(header->length(), view->viewport()->width());
                // A maximum of 0 means there is nothing to scroll to sideways.
                EXPECT_EQ(0, view->horizontalScrollBar()->maximum());
            },
            [](QFileDialog& dialog) { dialog.reject(); });
    }
}
