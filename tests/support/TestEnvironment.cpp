/*
 * Gives each test process a temporary folder of its own, with its program folder and settings file
 * inside, and replaces message boxes by prepared answers. The folder is made when a path is first
 * asked for, and its name depends on an environment variable that a parent test program sets and
 * its children inherit. The parent later finds the children's folders by that name and removes
 * them.
 */
#include "support/TestEnvironment.h"

#include "app/FileDialog.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

constexpr char kStartedBy[] = "ORVANE_TEST_STARTED_BY";

// Process 421 gets "-of-421-" after the application's name; the closing dash keeps it from
// matching the folders of process 4211.
QString FolderPrefix(qint64 startedBy) {
    return QCoreApplication::applicationName() + QStringLiteral("-of-%1-").arg(startedBy);
}

// A test program started again to run one body is often killed on purpose (a save stopped at a
// step) and cannot remove its own folder: its folder names the program that started it, which
// removes what its children left once it ends.
QTemporaryDir& Root() {
    // Made once, at the first call: a later change of the variable does not rename it.
    static QTemporaryDir dir([] {
        const QByteArray startedBy = qgetenv(kStartedBy);
        const QString name = startedBy.isEmpty() ? QCoreApplication::applicationName() + QLatin1Char('-')
                                                 : FolderPrefix(startedBy.toLongLong());
        return QDir::temp().filePath(name + QStringLiteral("XXXXXX"));
    }());
    return dir;
}

} // namespace

// Call this after the first use of a path here; otherwise this program's own folder would be named
// as a child's.
void TestEnvironment::NameThisProgramToItsChildren() {
    qputenv(kStartedBy, QByteArray::number(QCoreApplication::applicationPid()));
}

void TestEnvironment::RemoveWhatChildrenLeft() {
    QDir temp = QDir::temp();
    const QString prefix = FolderPrefix(QCoreApplication::applicationPid());
    for (const QString& name :
         temp.entryList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::System))
        QDir(temp.filePath(name)).removeRecursively();
}

QString TestEnvironment::ProgramFolder() {
    return QDir(Root().path()).filePath(QStringLiteral("program"));
}

QString TestEnvironment::SettingsFile() {
    return QDir(Root().path()).filePath(QStringLiteral("settings.ini"));
}

void TestEnvironment::ResetSettings() {
    QFile::remove(SettingsFile());
}

void TestEnvironment::ResetForMainWindow() {
    ResetSettings();
    // Saved after the reset, which would otherwise remove it with the settings file.
    SaveSetting(QStringLiteral("Prefrences"), QStringLiteral("Show Tips at Startup"), QStringLiteral("0"));
    SetAppLCID(409);
    ForgetFileDialogValues();
}

// Held by both the responder and the object, so the responder's pointer stays valid however long
// the function is kept.
struct ScopedMsgBoxAnswers::State {
    std::vector<int> answers;
    std::vector<MsgBoxRequest> requests;
};

ScopedMsgBoxAnswers::ScopedMsgBoxAnswers(std::vector<int> answers) : state_(std::make_shared<State>()) {
    state_->answers = std::move(answers);
    SetMsgBoxResponder([s = state_](const MsgBoxRequest& r) {
        s->requests.push_back(r);
        if (s->answers.empty())
            return static_cast<int>(vbOK);
        // The request is already recorded, so its index is the count less one: with answers {6,
        // 7}, a third request takes min(2, 1) and gets 7.
        const size_t i = std::min(s->requests.size() - 1, s->answers.size() - 1);
        return s->answers[i];
    });
}

ScopedMsgBoxAnswers::~ScopedMsgBoxAnswers() {
    // The earlier responder is not remembered, so an enclosing object's answers do not come back
    // after this.
    SetMsgBoxResponder(nullptr);
}

const std::vector<MsgBoxRequest>& ScopedMsgBoxAnswers::Requests() const {
    return state_->requests;
}
