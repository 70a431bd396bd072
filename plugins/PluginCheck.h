#pragma once

#include "plugins/PluginCheckRuns.h"

#include <QDeadlineTimer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// The check of plug-in libraries before the editor loads them: the check program
// (PluginCheckMain.cpp, beside the editor's executable) opens each file in a process of its own,
// apart from the editor's, loads it with every symbol resolved, creates its plug-in and reads its
// version and name. Whatever the library does meanwhile (a static constructor that throws, crashes,
// calls exit(), talks to the display or never returns) stays in that process, and every process it
// starts ends with the check: the editor only reads the report and how the process ended. One
// process checks many files one after the other, as the editor loads them into one process; the
// runs of programs follow PluginCheckRuns, which this drives with the programs' reports and ends
// and the clock.
//
// The check starts with the object and runs while the editor goes on with its own start-up. All
// its files share one deadline: what has not finished then is ended, the file at hand refused with
// the seconds it had (and whether that was the whole limit), the files the check did not come to as
// not reached. A program that cannot be started refuses its files with the system's reason. What
// still runs when the object goes is ended.
class PluginChecks {
public:
    // The check ends by deadline; by default the time limit from now. The files of alone (its last
    // check of each ran out of time) have programs of their own from the start.
    explicit PluginChecks(const QStringList& files, QDeadlineTimer deadline = QDeadlineTimer::Forever,
                          const QStringList& alone = {});
    ~PluginChecks();
    PluginChecks(const PluginChecks&) = delete;
    PluginChecks& operator=(const PluginChecks&) = delete;

    // One verdict per file, in order. Where the calling thread runs the application's events, they
    // go on while it waits, and waiting is called now and then; elsewhere it blocks.
    std::vector<PluginCheckVerdict> Wait(const std::function<void()>& waiting = {});
    // Takes what the checks have reported, waiting at most waitMs for it; true once every file has
    // its verdict.
    bool Look(int waitMs);
    // The files being checked now, in order.
    QStringList FilesAtHand() const;
    QDeadlineTimer Deadline() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The time limit of a start's check, in seconds, and the most check programs that run at once; the
// guide for plug-in authors states both.
inline constexpr int kPluginCheckSeconds = 30;
inline constexpr int kMostPluginChecksAtOnce = 16;
// Tests set a shorter limit; 0 brings the default back.
void SetPluginCheckTimeLimit(int seconds);
// Tests name another check program; empty brings the one beside the editor back.
void SetPluginCheckProgram(const QString& program);
