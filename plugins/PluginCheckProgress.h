#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;

// A small window that says which plug-in files the editor is checking, and how long the start may
// still wait for them, while a start waits for the check. It is placed as a message is (over the
// start screen while that is up, else where the main window stands or will stand) but belongs to
// no window, as whatever it stands over may go while it is up, and it is not modal: what is on the
// screen goes on answering.
class PluginCheckProgress : public QDialog {
    Q_OBJECT
public:
    PluginCheckProgress();

    // Names the files being checked now and the seconds the start waits at most from now; shows
    // the window.
    void Show(const QStringList& files, int secondsLeft);
    QString Text() const;

private:
    QLabel* text_;
};
