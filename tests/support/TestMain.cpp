// Test entry: Qt's offscreen platform, a private program folder and settings file, a world
// document, then the tests, or the one body a test started this program again for.
#include "app/EditorApplication.h"
#include "app/MathReportSinks.h"
#include "scene/Document.h"
#include "support/ChildProgram.h"
#include "support/ModalWindow.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    // As the editor's: a failure that reaches the event loop is reported and the tests go on.
    EditorApplication app(argc, argv);
    // As the start routine does: the maths report into the log and the message boxes.
    ConnectMathReports();
    QDir().mkpath(TestEnvironment::ProgramFolder());
    qputenv("ORVANE_PROGRAM_FOLDER", TestEnvironment::ProgramFolder().toLocal8Bit());
    qputenv("ORVANE_SETTINGS_FILE", TestEnvironment::SettingsFile().toLocal8Bit());
    TestEnvironment::NameThisProgramToItsChildren();
    // Tests without a main window work on one world document for the whole run; a main window
    // puts its own in place while it lives.
    Document document;
    SetCurrentDocument(&document);
    // Started again by a test to run one body in a process of its own.
    const std::optional<int> child = ChildProgram::RunIfAsked(argc, argv);
    // A modal window that nothing in a test answers fails the test instead of hanging it.
    WatchModalWindowsInEveryTest();
    const int result = child ? *child : RUN_ALL_TESTS();
    SetCurrentDocument(nullptr);
    TestEnvironment::RemoveWhatChildrenLeft();
    return result;
}
