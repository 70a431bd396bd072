// The viewer's opening view frames the whole world, whatever its size and the window's shape; its
// title is in the editor's interface language.
#include "app/ErrLog.h"
#include "app/SettingsStore.h"
#include "kestrom/kestrom.h"
#include "support/EngineLog.h"
#include "support/HangGuard.h"
#include "support/LeftSaveFolders.h"
#include "support/TestEnvironment.h"
#include "viewer/ViewerErrorLog.h"
#include "viewer/ViewerTexts.h"
#include "viewer/ViewerWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// A cube of side s at corner (x, y, z), each face its own colour, facing out.
void Cube(double x, double y, double z, double s) {
    const int32_t group = QOR_group_create("cube");
    const double x1 = x + s, y1 = y + s, z1 = z + s;
    const double faces[6][4][3] = {{{x, y, z1}, {x, y1, z1}, {x1, y1, z1}, {x1, y, z1}},
                                   {{x, y, z}, {x1, y, z}, {x1, y1, z}, {x, y1, z}},
                                   {{x, y, z}, {x, y, z1}, {x1, y, z1}, {x1, y, z}},
                                   {{x1, y1, z}, {x1, y1, z1}, {x, y1, z1}, {x, y1, z}},
                                   {{x, y1, z}, {x, y1, z1}, {x, y, z1}, {x, y, z}},
                                   {{x1, y, z}, {x1, y, z1}, {x1, y1, z1}, {x1, y1, z}}};
    for (int f = 0; f < 6; ++f) {
        const int32_t p = QOR_polygon_create();
        QOR_polygon_set_group(p, group);
        for (const auto& corner : faces[f]) {
            const double rec[6] = {corner[0], corner[1], corner[2], 0, 0, 0};
            QOR_polygon_add_point(p, rec);
        }
        QOR_polygon_set_color_fill(p, 60 + 30 * f, 200 - 25 * f, 90 + 20 * f);
    }
}

struct Shape {
    const char* name;
    double side;
    int width, height;
};

void PrintTo(const Shape& shape, std::ostream* out) {
    *out << shape.name;
}

class ViewerFirstView : public ::testing::TestWithParam<Shape> {};

} // namespace

TEST_P(ViewerFirstView, ShowsTheWholeWorldInsideTheWindow) {
    QTemporaryDir dir;
    QOR_engine_close();
    Cube(3, -2, 0.5, GetParam().side);
    const QString world = dir.filePath(QStringLiteral("cube.wld"));
    ASSERT_EQ(1, QOR_engine_save(world.toLocal8Bit().constData(), 0, 4611));

    ViewerWindow window(world);
    ASSERT_TRUE(window.WorldOpened());
    window.resize(GetParam().width, GetParam().height);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage picture = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(GetParam().width, picture.width());
    ASSERT_EQ(GetParam().height, picture.height());
    int left = picture.width(), right = -1, top = picture.height(), bottom = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((picture.pixel(x, y) & 0xFFFFFF) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0) << "nothing of the world is shown";
    // Clear of every edge, and not a speck either.
    EXPECT_GT(left, 0);
    EXPECT_GT(top, 0);
    EXPECT_LT(right, picture.width() - 1);
    EXPECT_LT(bottom, picture.height() - 1);
    EXPECT_GT(bottom - top, picture.height() / 4);
    QOR_engine_close();
}

INSTANTIATE_TEST_SUITE_P(Windows, ViewerFirstView,
                         ::testing::Values(Shape{"SmallCubeWide", 1, 1024, 720},
                                           Shape{"SmallCubeTall", 1, 480, 800},
                                           Shape{"TinyCubeVeryWide", 0.01, 1200, 300},
                                           Shape{"LargeCube", 500, 1024, 720}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ViewerWindowTitle, FollowsTheEditorsInterfaceLanguage) {
    struct Case {
        const char* language; // as the editor's preferences store it; null: never chosen
        bool component;       // the German component lies in the program folder
        const char* title;
    };
    const Case cases[] = {
        {nullptr, true, "Orvane Viewer - hall.wld"},
        {"409", true, "Orvane Viewer - hall.wld"},
        {"407", true, "Orvane-Betrachter - hall.wld"},
        // A language whose component is missing falls back to the built-in texts.
        {"407", false, "Orvane Viewer - hall.wld"},
    };
    const QString languages =
        QDir(TestEnvironment::ProgramFolder()).filePath(QStringLiteral("Locale Resources"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language ? c.language : "none") + (c.component ? " with" : " without"));
        TestEnvironment::ResetSettings();
        if (c.language) {
            ASSERT_TRUE(SaveSetting(QStringLiteral("Prefrences"), QStringLiteral("APP_LCID"),
                                    QString::fromLatin1(c.language)));
        }
        QDir(languages).removeRecursively();
        if (c.component) {
            ASSERT_TRUE(QDir().mkpath(languages));
            ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_GERMAN_COMPONENT),
                                    QDir(languages).filePath(QStringLiteral("Sat407.so"))));
        }
        const ViewerWindow window(
            QDir(TestEnvironment::ProgramFolder()).filePath(QStringLiteral("hall.wld")));
        EXPECT_EQ(QString::fromUtf8(c.title), window.windowTitle());
    }
    QDir(languages).removeRecursively();
    TestEnvironment::ResetSettings();
}

// A world that cannot be opened at all (no such file, a folder in its place), or that the engine
// refuses (empty, cut short, no world of this engine), is said why in the editor's interface
// language, as the editor says it, not in the engine's words.
TEST(ViewerWorldNotOpened, SaysWhyInTheEditorsInterfaceLanguage) {
    struct Case {
        const char* name;
        const char* language;
        const char* reason;
    };
    const Case cases[] = {
        {"missing.wld", "409", "there is no such file or folder"},
        {"missing.wld", "407", "die Datei oder der Ordner ist nicht vorhanden"},
        {"folder.wld", "409", "it is a folder, not a file"},
        {"folder.wld", "407", "es ist ein Ordner, keine Datei"},
        {"empty.wld", "409", "the file is empty"},
        {"empty.wld", "407", "die Datei ist leer"},
        {"cut.wld", "409", "the file is cut short"},
        {"cut.wld", "407", "die Datei ist unvollständig"},
        {"notes.wld", "409", "neither a world file of this engine nor a DirectX mesh"},
        {"notes.wld", "407", "weder eine Weltdatei dieser Engine noch ein DirectX-Mesh"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("folder.wld"))));
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(bytes.size(), file.write(bytes));
    };
    write("empty.wld", QByteArray());
    write("notes.wld", "These are my notes, not a world.\n");
    QOR_engine_close();
    Cube(0, 0, 0, 1);
    const QString whole = dir.filePath(QStringLiteral("whole.wld"));
    ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(whole).constData(), 0, 4611));
    QFile saved(whole);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    write("cut.wld", bytes.left(bytes.size() / 2));
    const QString languages =
        QDir(TestEnvironment::ProgramFolder()).filePath(QStringLiteral("Locale Resources"));
    ASSERT_TRUE(QDir().mkpath(languages));
    QFile::remove(QDir(languages).filePath(QStringLiteral("Sat407.so")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_GERMAN_COMPONENT),
                            QDir(languages).filePath(QStringLiteral("Sat407.so"))));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in " + c.language);
        TestEnvironment::ResetSettings();
        ASSERT_TRUE(SaveSetting(QStringLiteral("Prefrences"), QStringLiteral("APP_LCID"),
                                QString::fromLatin1(c.language)));
        const QString world = dir.filePath(QString::fromLatin1(c.name));
        const ViewerWindow window(world);
        EXPECT_FALSE(window.WorldOpened());
        EXPECT_TRUE(window.Problem().contains(QString::fromUtf8(c.reason))) << window.Problem().toStdString();
        EXPECT_TRUE(window.Problem().contains(QDir::toNativeSeparators(world)))
            << window.Problem().toStdString();
        EXPECT_FALSE(window.Problem().contains(QStringLiteral("load world")))
            << window.Problem().toStdString();
    }
    QDir(languages).removeRecursively();
    TestEnvironment::ResetSettings();
}

// The engine's own line of a refused world, which names what it refused, goes to the viewer's
// error log in the viewer's folder, as the editor keeps it in its own; the log is emptied at each
// start of the viewer.
TEST(ViewerWorldNotOpened, KeepsTheEnginesOwnLineInItsErrorLog) {
    QTemporaryDir dir;
    const QString notes = dir.filePath(QStringLiteral("notes.wld"));
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("These are my notes, not a world.\n");
    file.close();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ViewerErrorLogFile()).absolutePath()));
    QFile log(ViewerErrorLogFile());
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("left from the last start\r\n");
    log.close();

    StartViewerErrorLog();
    const ViewerWindow window(notes);
    ASSERT_FALSE(window.WorldOpened());
    const std::string engineLine = LastLogLine();
    ASSERT_NE(std::string::npos, engineLine.find(QFile::encodeName(notes).toStdString())) << engineLine;
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ("Warning:\r\n" + engineLine + "\r\n\r\n", log.readAll().toStdString());
    log.close();
    gErrLog.reset();
    QFile::remove(ViewerErrorLogFile());
}

namespace {

// What a killed save may leave beside a world, made bad afterwards, or from someone else's archive.
struct LeftFolderCase {
    const char* name;
    // Makes the case in the world's folder; returns the folder the notice names, or "".
    QString (*make)(const QString& folder);
    int32_t text; // the notice's string
    // What the folder keeps, which must still be there (a folder that is a link stays one).
    const char* kept = "old/1";
};

void PrintTo(const LeftFolderCase& c, std::ostream* out) {
    *out << c.name;
}

class ViewerSaveLeftovers : public ::testing::TestWithParam<LeftFolderCase> {};

} // namespace

// The viewer opens such a world as it is, never waiting on what the folder holds, and shows what
// was left as it was over the world.
TEST_P(ViewerSaveLeftovers, OpenTheWorldAsItIsAndAreShownOverIt) {
    QTemporaryDir dir;
    QOR_engine_close();
    Cube(0, 0, 0, 1);
    const QString world = dir.filePath(QStringLiteral("cube.wld"));
    ASSERT_EQ(1, QOR_engine_save(world.toLocal8Bit().constData(), 0, 4611));
    QOR_engine_close();
    const QString left = GetParam().make(dir.path());
    if (left.isEmpty())
        GTEST_SKIP() << "this system cannot make the case";
    TestEnvironment::ResetSettings();
    const HangGuard guard(std::chrono::seconds(60), "the viewer's open");
    const ViewerWindow window(world);
    EXPECT_TRUE(window.WorldOpened());
    EXPECT_EQ(ViewerString(GetParam().text).arg(QDir::toNativeSeparators(left)), window.Notice());
    EXPECT_TRUE(QFileInfo::exists(left + QLatin1Char('/') + QString::fromLatin1(GetParam().kept)) ||
                QFileInfo(left).isSymLink());
    QOR_engine_close();
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ViewerSaveLeftovers,
    ::testing::Values(
        LeftFolderCase{"EmptyJournal", [](const QString& f) { return EngineSaveWith(f, EmptyFile, nullptr); },
                       830},
        LeftFolderCase{"JournalIsAFifo",
                       [](const QString& f) { return EngineSaveWith(f, MakeFifo, nullptr); }, 830},
        LeftFolderCase{"JournalLeadsToDevZero",
                       [](const QString& f) { return EngineSaveWith(f, LinkToDevZero, nullptr); }, 830},
        // A save's folder whose lock is no plain file is never opened: the notice speaks of it.
        LeftFolderCase{"SaveFolderLockIsAFifo",
                       [](const QString& f) { return EngineSaveWith(f, EmptyFile, MakeFifo); }, 870},
        LeftFolderCase{"SaveFolderIsALink",
                       [](const QString& f) {
                           const QString elsewhere = QDir(f).filePath(QStringLiteral("elsewhere"));
                           const QString link =
                               QDir(f).filePath(QStringLiteral("bitmaps/.kestrom-save-Zz99Yy"));
                           return QDir().mkpath(elsewhere) &&
                                          QDir().mkpath(QDir(f).filePath(QStringLiteral("bitmaps"))) &&
                                          QFile::link(elsewhere, link)
                                      ? link
                                      : QString();
                       },
                       831},
        // An earlier editor kept the old files its save replaced in its own folder
        // beside the world, with a journal: the editor tells of it, and so does the
        // viewer.
        LeftFolderCase{"EarlierEditorSave", EarlierEditorSave, 831, "replaced/wood.bmp"},
        LeftFolderCase{"EditorLockIsAFifo", [](const QString& f) { return EditorSaveWith(f, MakeFifo); }, 832,
                       ".lock"}),
    [](const auto& info) { return std::string(info.param.name); });
