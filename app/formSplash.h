#pragma once

#include "app/StartupTimings.h"

#include <QTimer>
#include <QWidget>

class MainWindowHost;
class QLabel;

// The splash window: top-most, up for at least the splash timer's interval, then it shows
// the main window itself, waits the hand-over time and closes.
class formSplash : public QWidget {
    Q_OBJECT
public:
    formSplash(MainWindowHost& mainWindow, const StartupTimings& timings);

    // Shows the window and runs the whole splash sequence; returns once it has closed.
    void Run();

    bool SplashTimerFired() const { return splashTimerFired_; }
    QLabel* lblWebSite() const { return lblWebSite_; }

    static const char* const kWebSite;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Form_Load();
    void Form_Activate();
    void Timer1_Timer();

    MainWindowHost& mainWindow_;
    StartupTimings timings_;
    QTimer Timer1;
    bool splashTimerFired_ = false;
    QLabel* lblWebSite_;
};
