#pragma once

#include <QDialog>
#include <QString>

class QLabel;

// A small window that says which plug-in file the editor is checking while a start waits for the
// check. It is placed as a message is (over the start screen while that is up, else where the main
// window stands or will stand) but belongs to no window, as whatever it stands over may go while
// it is up, and it is not modal: what is on the screen goes on answering.
class PluginCheckProgress : public QDialog {
    Q_OBJECT
public:
    // seconds: the most the start waits for the check.
    explicit PluginCheckProgress(int seconds);

    // Names the file being checked now.
    void SetFile(const QString& file);
    QString Text() const;

private:
    QLabel* text_;
    int seconds_;
};
