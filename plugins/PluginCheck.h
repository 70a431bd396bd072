#pragma once

#include "plugins/PluginRefusal.h"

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
// calls exit(), talks to the display or never returns) stays in that process: the editor only reads
// the report and how the process ended. One process checks many files one after the other, as the
// editor loads them into one process; after a file that ended it, another goes on with the rest,
// and the file is checked again alone when others were loaded before it. A file that is at hand
// for longer than a moment (a thirtieth of the time limit) gives the files after it to another
// process, and its own ends after it: no file waits for a slow one or one that never finishes.
//
// The check starts with the object and runs while the editor goes on with its own start-up. All
// its files share one time limit: what has not finished when it is over is ended, the file at
// hand refused as hung, with the seconds it had, the files the check did not come to as not
// reached. A program that cannot be started refuses its files with the system's reason. What
// still runs when the object goes is ended.
class PluginChecks {
public:
    // The check ends by deadline; by default the time limit from now.
    explicit PluginChecks(const QStringList& files, QDeadlineTimer deadline = QDeadlineTimer::Forever);
    ~PluginChecks();
    PluginChecks(const PluginChecks&) = delete;
    PluginChecks& operator=(const PluginChecks&) = delete;

    // One refusal per file, in order, an empty one when the file passed. Where the calling thread
    // runs the application's events, they go on while it waits, and waiting is called now and then;
    // elsewhere it blocks.
    std::vector<PluginRefusal> Wait(const std::function<void()>& waiting = {});
    // Takes what the checks have reported, waiting at most waitMs for it; true once every file has
    // its verdict.
    bool Look(int waitMs);
    // A file being checked now, or empty.
    QString FileAtHand() const;
    QDeadlineTimer Deadline() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The time limit of a start's check, in seconds; the guide for plug-in authors states it.
inline constexpr int kPluginCheckSeconds = 30;
// Tests set a shorter limit; 0 brings the default back.
void SetPluginCheckTimeLimit(int seconds);
// Tests name another check program; empty brings the one beside the editor back.
void SetPluginCheckProgram(const QString& program);
