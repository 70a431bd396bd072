#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

class QPushButton;
class QTextBrowser;

// The editor's own help window: it shows the plain HTML pages of the program folder's help, follows
// their links and places, and steps Back, Forward and Home, so help needs nothing else installed.
// One window per owner, kept while the owner lives so that its history stays.
class formHelp : public QWidget {
    Q_OBJECT
public:
    explicit formHelp(QWidget* owner = nullptr);

    // Shows page (a file, with an optional "#place") in the owner's help window, made on first use,
    // and raises it; home is the page Home leads to. The captions follow the interface language.
    static formHelp* ShowHelp(QWidget* owner, const QString& home, const QString& page);

    void ShowPage(const QString& home, const QString& page);
    // The page shown, with its place when one was asked for.
    QUrl CurrentPage() const;
    QTextBrowser* Browser() const { return browser_; }

    void cmdBack_Click();
    void cmdForward_Click();
    void cmdHome_Click();

private:
    void SetCaptions();
    // Follows a link of a page: only to pages inside the help folder; any other link is left alone.
    void FollowLink(const QUrl& link);

    QString home_;
    QString folder_;
    QTextBrowser* browser_;
    QPushButton* cmdBack_;
    QPushButton* cmdForward_;
    QPushButton* cmdHome_;
};
