#include "app/mdlSubMain.h"

#include "app/ErrLog.h"
#include "app/Globals.h"
#include "app/LocaleResources.h"
#include "app/MainWindowHost.h"
#include "app/MathReportSinks.h"
#include "app/Preferences.h"
#include "app/ProgramFolder.h"
#include "app/SettingsStore.h"
#include "app/formSplash.h"
#include "engine/QorEngine.h"
#include "math/MathChecks.h"
#include "plgfrk/PlgFrkUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>

std::unique_ptr<PlgFrkUtil> gPlgFrkUtil;
int32_t ShowSplashScreen = 1;

namespace {

// A log that cannot be written must not stop the start: the user is told on stderr, and
// entries are lost until the file becomes writable.
void LogOrWarn(const QString& message, int32_t type) {
    try {
        gErrLog->LogEvent(message, type);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Orvane: %s\n", e.what());
    }
}

} // namespace

int32_t ReadShowSplashScreen() {
    const QString text = GetSetting(QStringLiteral("Prefrences"), QStringLiteral("ShowSplashScreen"), QString());
    const std::optional<double> v = NumericValue(text);
    if (!v)
        return 1;
    try {
        return CLng(*v);
    } catch (const std::exception&) {
        return 1;
    }
}

bool IdleLoopTurn(MainWindowHost& form1) {
    form1.ScrollCheck();
    QCoreApplication::processEvents();
    if (form1.Terminate())
        return false;
    if (form1.WorldLoaded())
        QOR_engine_set_picture_quality(1111111111);
    return true;
}

void IdleLoop(MainWindowHost& form1, const StartupTimings& timings) {
    // A timer stands in for the pause between turns, so the loop never spins the processor.
    QEventLoop loop;
    QTimer turn;
    turn.setInterval(timings.idlePause);
    QObject::connect(&turn, &QTimer::timeout, &loop, [&] {
        try {
            if (!IdleLoopTurn(form1))
                loop.quit();
        } catch (const std::exception& e) {
            LogOrWarn(QStringLiteral("IdleLoop: ") + QString::fromUtf8(e.what()), ErrLog::vbLogEventTypeError);
        }
    });
    turn.start();
    if (IdleLoopTurn(form1))
        loop.exec();
}

int Main(MainWindowHost& form1, const StartupTimings& timings) {
    ConnectMathReports();
    gPlgFrkUtil = std::make_unique<PlgFrkUtil>();

    gErrLog = std::make_unique<ErrLog>();
    gErrLog->SetLogFile(QDir(ProgramFolder()).filePath(QStringLiteral("ZUL_Error.log")));
    try {
        gErrLog->ClearLogFile();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Orvane: %s\n", e.what());
    }

    try {
        LoadPreferences();
    } catch (const std::exception& e) {
        LogOrWarn(QStringLiteral("LoadPreferences: ") + QString::fromUtf8(e.what()), ErrLog::vbLogEventTypeWarning);
    }
    try {
        GetAllSupportedLanguages();
    } catch (const std::exception& e) {
        LogOrWarn(QStringLiteral("GetAllSupportedLanguages: ") + QString::fromUtf8(e.what()),
                  ErrLog::vbLogEventTypeError);
    }

    ShowSplashScreen = ReadShowSplashScreen();
    if (ShowSplashScreen == 1) {
        formSplash splash(form1, timings);
        splash.Run();
    }
    QCoreApplication::processEvents();
    form1.Show();

    IdleLoop(form1, timings);

    gPlgFrkUtil.reset();
    gErrLog.reset();
    return 0;
}
