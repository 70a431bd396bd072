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
#include <QThread>
#include <QTimer>
#include <cstdio>

std::unique_ptr<PlgFrkUtil> gPlgFrkUtil;
int32_t ShowSplashScreen = 1;

namespace {} // namespace

int32_t ReadShowSplashScreen() {
    const QString text =
        GetSetting(QStringLiteral("Prefrences"), QStringLiteral("ShowSplashScreen"), QString());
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
    if (!IdleLoopTurn(form1))
        return;
    // A timer stands in for the pause between turns, so the loop never spins the processor.
    QEventLoop loop;
    QTimer turn;
    turn.setInterval(timings.idlePause);
    // A modal dialog, or any other event loop run inside this one, keeps the loop waiting until
    // it ends: the timer still fires in there, but its turns belong to this loop's own level.
    const int ownLevel = QThread::currentThread()->loopLevel() + 1;
    QObject::connect(&turn, &QTimer::timeout, &loop, [&] {
        if (QThread::currentThread()->loopLevel() != ownLevel)
            return;
        try {
            if (!IdleLoopTurn(form1))
                loop.quit();
        } catch (const std::exception& e) {
            LogEventQuietly(QStringLiteral("IdleLoop: ") + QString::fromUtf8(e.what()),
                            ErrLog::vbLogEventTypeError);
        }
    });
    turn.start();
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
        LogEventQuietly(QStringLiteral("LoadPreferences: ") + QString::fromUtf8(e.what()),
                        ErrLog::vbLogEventTypeWarning);
    }
    try {
        GetAllSupportedLanguages();
    } catch (const std::exception& e) {
        LogEventQuietly(QStringLiteral("GetAllSupportedLanguages: ") + QString::fromUtf8(e.what()),
                        ErrLog::vbLogEventTypeError);
    }

    ShowSplashScreen = ReadShowSplashScreen();
    if (ShowSplashScreen == 1) {
        formSplash splash(form1, timings);
        splash.Run();
    }
    QCoreApplication::processEvents();
    // A main window closed while the splash handed over stays closed.
    if (!form1.Terminate())
        form1.Show();

    IdleLoop(form1, timings);

    gPlgFrkUtil.reset();
    gErrLog.reset();
    return 0;
}
