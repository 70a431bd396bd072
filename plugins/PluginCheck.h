#pragma once

#include "plugins/PluginRefusal.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The check of plug-in libraries before the editor loads them: the check program
// (PluginCheckMain.cpp, beside the editor's executable) opens each file in a process of its own,
// apart from the editor's, loads it with every symbol resolved, creates its plug-in and reads its
// version and name. Whatever the library does meanwhile (a static constructor that throws, crashes,
// calls exit(), talks to the display or never returns) stays in that process: the editor only reads
// the report and how the process ended. One process checks many files one after the other, as the
// editor loads them into one process; after a file that ended it, another goes on with the rest.
//
//
// The check starts with the object and runs while the editor goes on with its own start-up; Wait
// gives one refusal per file, in order, an empty one when the file passed. A check that runs past
// the time limit is ended and the file refused as hung; one that cannot be started refuses the
// file with the system's reason. What still runs when the object goes is ended.
class PluginChecks {
public:
    explicit PluginChecks(const QStringList& files);
    ~PluginChecks();
    PluginChecks(const PluginChecks&) = delete;
    PluginChecks& operator=(const PluginChecks&) = delete;

    std::vector<PluginRefusal> Wait();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The time limit of one check, in seconds; the guide for plug-in authors states it.
inline constexpr int kPluginCheckSeconds = 30;
// Tests set a shorter limit; 0 brings the default back.
void SetPluginCheckTimeLimit(int seconds);
