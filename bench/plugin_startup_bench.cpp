// Start-up to the main window with plug-ins, each start a fresh editor process (startup_probe):
// with no plug-in; with 20 good plug-ins the editor has checked before (unchanged files, whose kept
// verdicts spare the check); and with the same 20 just added (no verdict kept, so each is checked
// in a process of its own before it is loaded). The turns go none, unchanged, added, so that the
// ratios set starts of the same minutes side by side: `unchanged_per_none` (goal: at most 1.25) and
// `added_per_none` (goal: at most 2), each the median of the turns' ratios; the time is the
// unchanged start's.
#include "Median.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int kPlugins = 20;

class Program {
public:
    Program() {
        QDir(dir_.path()).mkpath(QStringLiteral("none/plugins"));
        QDir(dir_.path()).mkpath(QStringLiteral("twenty/plugins"));
        for (int k = 1; k <= kPlugins; ++k)
            QFile::copy(
                QStringLiteral(STARTUP_PLUGIN),
                dir_.filePath(QStringLiteral("twenty/plugins/Startup%1.so").arg(k, 2, 10, QLatin1Char('0'))));
    }
    QString Folder(bool plugins) const {
        return dir_.filePath(plugins ? QStringLiteral("twenty") : QStringLiteral("none"));
    }
    // A settings file without the splash and the tips. A fresh one keeps no verdicts; what else
    // the editor keeps from one start to the next (the tool bars' layout) it keeps all the same, as
    // a user who adds plug-ins has it.
    QString Settings(const QString& name, bool fresh) const {
        const QString file = dir_.filePath(name + QStringLiteral(".ini"));
        QSettings settings(file, QSettings::IniFormat);
        settings.setValue(QStringLiteral("Prefrences/ShowSplashScreen"), QStringLiteral("0"));
        settings.setValue(QStringLiteral("Prefrences/Show Tips at Startup"), QStringLiteral("0"));
        if (fresh)
            settings.remove(QStringLiteral("Plugin Checks"));
        return file;
    }

private:
    QTemporaryDir dir_;
};

// Milliseconds from the process's start to its main window; negative when it failed or did not
// load what it should.
double Start(const QString& folder, const QString& settings, int plugins) {
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("ORVANE_PROGRAM_FOLDER"), folder);
    environment.insert(QStringLiteral("ORVANE_SETTINGS_FILE"), settings);
    probe.setProcessEnvironment(environment);
    probe.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    probe.start(QStringLiteral(STARTUP_PROBE), {});
    QByteArray line;
    while (!line.contains('\n') && probe.waitForReadyRead(60000))
        line += probe.readAllStandardOutput();
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    probe.waitForFinished(60000);
    const QList<QByteArray> v = line.trimmed().split(' ');
    return v.size() == 2 && v[0].toInt() == plugins && v[1].toInt() == 0 ? ms : -1;
}

void BM_StartUpWithPlugins(benchmark::State& state) {
    const Program program;
    // Once each, so that every kind of start finds the editor's own settings made and the
    // program's files in the page cache, and the unchanged start its verdicts kept.
    Start(program.Folder(true), program.Settings(QStringLiteral("kept"), false), kPlugins);
    Start(program.Folder(false), program.Settings(QStringLiteral("none"), false), 0);
    Start(program.Folder(true), program.Settings(QStringLiteral("added"), true), kPlugins);
    std::vector<double> none, unchanged, added, unchangedRatio, addedRatio;
    for (auto _ : state) {
        const double n = Start(program.Folder(false), program.Settings(QStringLiteral("none"), false), 0);
        const double u =
            Start(program.Folder(true), program.Settings(QStringLiteral("kept"), false), kPlugins);
        const double a =
            Start(program.Folder(true), program.Settings(QStringLiteral("added"), true), kPlugins);
        if (n < 0 || u < 0 || a < 0) {
            state.SkipWithError("a start failed or did not load every plug-in");
            break;
        }
        state.SetIterationTime(u / 1e3);
        none.push_back(n);
        unchanged.push_back(u);
        added.push_back(a);
        unchangedRatio.push_back(u / n);
        addedRatio.push_back(a / n);
    }
    state.counters["none_ms"] = Median(none);
    state.counters["unchanged_ms"] = Median(unchanged);
    state.counters["added_ms"] = Median(added);
    state.counters["unchanged_per_none"] = Median(unchangedRatio);
    state.counters["added_per_none"] = Median(addedRatio);
}
BENCHMARK(BM_StartUpWithPlugins)->Unit(benchmark::kMillisecond)->Iterations(15)->UseManualTime();

} // namespace
