#include "support/TestEnvironment.h"

#include "app/FileDialog.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/SettingsStore.h"

#include <QDir>
#include <QFile>

namespace {

QTemporaryDir& Root() {
    static QTemporaryDir dir;
    return dir;
}

} // namespace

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
    SaveSetting(QStringLiteral("Prefrences"), QStringLiteral("Show Tips at Startup"), QStringLiteral("0"));
    SetAppLCID(409);
    ForgetFileDialogValues();
}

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
        const size_t i = std::min(s->requests.size() - 1, s->answers.size() - 1);
        return s->answers[i];
    });
}

ScopedMsgBoxAnswers::~ScopedMsgBoxAnswers() {
    SetMsgBoxResponder(nullptr);
}

const std::vector<MsgBoxRequest>& ScopedMsgBoxAnswers::Requests() const {
    return state_->requests;
}
