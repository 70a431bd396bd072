#pragma once

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

struct MsgBoxRequest;

// The per-process test environment: a fresh program folder and settings file, never the
// user's, and message boxes answered by the test.
class TestEnvironment {
public:
    static QString ProgramFolder();
    static QString SettingsFile();
    // Clears the settings file.
    static void ResetSettings();
    // Clears the settings, turns the start-up tips off and sets US English, as a test of the
    // main window starts: the tips window would otherwise open over it. The file dialog starts
    // afresh, as at the program's start.
    static void ResetForMainWindow();
    // The folders of the test programs this one starts again are named after it, so that it
    // can remove what a child killed on purpose left behind.
    static void NameThisProgramToItsChildren();
    static void RemoveWhatChildrenLeft();
};

// Answers every message box with the given results in turn (the last one repeats) and keeps
// the requests. Restores the real boxes when destroyed.
class ScopedMsgBoxAnswers {
public:
    explicit ScopedMsgBoxAnswers(std::vector<int> answers = {});
    ~ScopedMsgBoxAnswers();
    const std::vector<MsgBoxRequest>& Requests() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};
