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
// The check starts with the object and runs while the editor goes on with its own start-up. Each
// file has the time limit from the moment its own load begins: one still loading then is ended and
// refused for it. The check's time (the limit, from the check's start; a limit more where the last
// check did not come to some of the files) is what it has to come to the files: one it has not
// come to then is not reached. A program that cannot be started refuses
// its files with the system's reason. The check waits for no program it stopped: what still runs
// when the object goes is left behind, asked to stop, and killed with what it started if it has not
// ended by then within a while (or when the editor ends).
class PluginChecks {
public:
    // The check's time is over at timeOver, by default the check's time from now; a check of files
    // found late shares the time of the start's check. The files of again (their last check ran out
    // of time) are checked in programs of their own. Where the last check did not come to some of
    // the files (notAllReached), this one begins at files all along their row, and has a round of
    // programs more to come to them (PluginCheckRuns::Limits::AfterFilesNotReached).
    explicit PluginChecks(const QStringList& files, QDeadlineTimer timeOver = QDeadlineTimer::Forever,
                          const QStringList& again = {}, bool notAllReached = false);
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
    QDeadlineTimer TimeOver() const;
    // The latest the check can be over, as it stands now.
    QDeadlineTimer LatestEnd() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Kills the programs left behind that have not ended yet, with what they started: at the editor's
// end, also an end that runs no exit handler.
void KillLeftBehindChecks();

// Tests set a shorter limit (a file's, and the check's time); 0 brings the default back.
void SetPluginCheckTimeLimit(int seconds);
// Tests give the check more time to come to the files than a file's limit, so that no file is left
// unreached on a busy machine; 0 makes it the limit again.
void SetPluginCheckTimeToReach(int seconds);
// Tests name another check program; empty brings the one beside the editor back.
void SetPluginCheckProgram(const QString& program);
// Tests see the limits each check begins with, as its runs keep them (reachMs the time it has to
// come to the files from its beginning); an empty observer stops it.
void ObservePluginCheckLimits(std::function<void(const PluginCheckRuns::Limits&)> observer);
