/*
 * Shows the error dialog, takes the user's description and turns it, with the last error message
 * and the log text, into a bug report opened as a URL. Both buttons end in close(), and QDialog
 * leads a close of the visible window to done(), so the terminate question sits there and not in
 * the buttons. The asked_ flag limits that question to one per window.
 */
#include "app/formError.h"

#include "app/BugReport.h"
#include "app/Captions.h"
#include "app/ErrLog.h"
#include "app/ErrorTermination.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/ShellService.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

formError::formError(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("formError"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    for (const char* name : {"Label1", "Label2", "Label3"}) {
        auto* label = new QLabel(this);
        label->setObjectName(QLatin1String(name));
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    text1_ = new QPlainTextEdit(this);
    text1_->setObjectName(QStringLiteral("Text1"));
    layout->addWidget(text1_);

    auto* buttons = new QHBoxLayout;
    cmdEmailReport_ = new QPushButton(this);
    cmdEmailReport_->setObjectName(QStringLiteral("cmdEmailReport"));
    cmdQuit_ = new QPushButton(this);
    cmdQuit_->setObjectName(QStringLiteral("cmdQuit"));
    buttons->addStretch();
    buttons->addWidget(cmdEmailReport_);
    buttons->addWidget(cmdQuit_);
    layout->addLayout(buttons);

    connect(cmdEmailReport_, &QPushButton::clicked, this, &formError::cmdEmailReport_Click);
    connect(cmdQuit_, &QPushButton::clicked, this, &formError::cmdQuit_Click);

    SetCaptions_formError(this);
}

void formError::cmdEmailReport_Click() {
    // With no description the user is asked first: OK goes back to the open window to write one,
    // and any other answer sends the report with an empty description.
    if (text1_->toPlainText().isEmpty()) {
        if (MsgBox(gStr[110], vbOKCancel | vbInformation) == vbOK)
            return;
    }
    QString logText;
    // The log is optional: without a log object, or when its file cannot be opened, logText stays
    // empty and the report is still built.
    if (gErrLog) {
        QFile log(gErrLog->LogFile());
        if (log.open(QIODevice::ReadOnly))
            logText = QString::fromLocal8Bit(log.readAll());
    }
    const QString body = BuildBugReportBody(gLastErrorMessage, text1_->toPlainText(), logText);
    ShellOpen(BuildBugReportUrl(body, APP_LCID));
    // Comes last because closing brings up the terminate question, and a Yes there ends the
    // program.
    close();
}

void formError::cmdQuit_Click() { close(); }

void formError::done(int result) {
    // However the window closes, the terminate question comes first.
    AskTerminate();
    QDialog::done(result);
}

void formError::AskTerminate() {
    if (asked_)
        return;
    // Set before the box opens, so a second close that arrives while the box is up returns at once
    // instead of asking again.
    asked_ = true;
    // Titled as the error window is ("Error"), in the interface language.
    const int answer =
        MsgBox(gStr[111] + QLatin1Char('\n') + gStr[112], vbYesNo | vbCritical, GetLocaleString(470));
    if (answer != vbYes)
        return;
    // Set before the unload, so the flag already holds while the main window goes through it.
    gTerminatingOnError = true;
    UnloadMainWindowForTermination();
    EndProgramNow(0);
}
