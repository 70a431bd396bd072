/*
 * Shows local HTML pages in a QTextBrowser, with buttons for Back, Forward and Home. ShowHelp
 * finds or makes the window of an owner, then ShowPage records the home page and the folder links
 * may lead to, and loads the page. A clicked link goes to FollowLink, which loads it only if it is
 * a file under that folder. The browser keeps the history, and its signals switch the Back and
 * Forward buttons and renew the title.
 */
#include "app/formHelp.h"

#include "app/LocaleResources.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int32_t kStrTitle = 910, kStrBack = 911, kStrForward = 912, kStrHome = 913;
// Also the key by which ShowHelp finds an owner's existing window.
const QString kObjectName = QStringLiteral("formHelp");

QPushButton* NewButton(QWidget* parent, QHBoxLayout* row, const QString& name) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

// A page's file and place: "tutorial.html#step-light" is the file and the place after "#".
QUrl PageUrl(const QString& page) {
    // The split is needed because fromLocalFile takes "#" as part of the file name. In
    // "tutorial.html#step-light" hash is 13, so left(13) is the file and mid(14) is "step-light";
    // without a "#" it is -1 and the whole text is the file.
    const qsizetype hash = page.indexOf(QLatin1Char('#'));
    QUrl url = QUrl::fromLocalFile(QFileInfo(hash < 0 ? page : page.left(hash)).absoluteFilePath());
    if (hash >= 0)
        url.setFragment(page.mid(hash + 1));
    return url;
}

} // namespace

// Qt::Window makes this a window of its own although it has a parent, which still deletes it.
formHelp::formHelp(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(kObjectName);
    auto* column = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    column->addLayout(row);
    cmdBack_ = NewButton(this, row, QStringLiteral("cmdBack"));
    cmdForward_ = NewButton(this, row, QStringLiteral("cmdForward"));
    cmdHome_ = NewButton(this, row, QStringLiteral("cmdHome"));
    row->addStretch();
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("txtPage"));
    // Links are followed here, never handed to the desktop.
    browser_->setOpenExternalLinks(false);
    // With this off a click only emits anchorClicked; otherwise the browser would load the link
    // itself, ahead of the checks in FollowLink.
    browser_->setOpenLinks(false);
    column->addWidget(browser_);
    cmdBack_->setEnabled(false);
    cmdForward_->setEnabled(false);
    connect(browser_, &QTextBrowser::anchorClicked, this, &formHelp::FollowLink);
    connect(browser_, &QTextBrowser::backwardAvailable, cmdBack_, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, cmdForward_, &QPushButton::setEnabled);
    // Tied to the source and not to a button, so links, Back, Forward and Home all renew the
    // title.
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = browser_->documentTitle();
        setWindowTitle(title.isEmpty() ? GetLocaleString(kStrTitle) : title);
    });
    connect(cmdBack_, &QPushButton::clicked, this, &formHelp::cmdBack_Click);
    connect(cmdForward_, &QPushButton::clicked, this, &formHelp::cmdForward_Click);
    connect(cmdHome_, &QPushButton::clicked, this, &formHelp::cmdHome_Click);
    resize(820, 640);
    SetCaptions();
}

formHelp* formHelp::ShowHelp(QWidget* owner, const QString& home, const QString& page) {
    // Only direct children count, so a help window owned by a widget further down is not mistaken
    // for this owner's. Without an owner there is nothing to search, and a new window is made.
    formHelp* help = owner ? owner->findChild<formHelp*>(kObjectName, Qt::FindDirectChildrenOnly) : nullptr;
    if (!help) {
        help = new formHelp(owner);
        // Over the middle of the owner, and whole on its screen.
        if (owner) {
            const QRect room = owner->screen()->availableGeometry();
            // On a screen with 800 by 600 available, the limit is 720 by 540, so the 820 by 640
            // window is cut in both directions. This precedes the clamp below, which needs its
            // lower limit not to exceed its upper one.
            help->resize(help->size().boundedTo(room.size() * 9 / 10));
            QRect frame(QPoint(), help->size());
            frame.moveCenter(owner->window()->frameGeometry().center());
            frame.moveTopLeft(QPoint(std::clamp(frame.left(), room.left(), room.right() - frame.width()),
                                     std::clamp(frame.top(), room.top(), room.bottom() - frame.height())));
            help->move(frame.topLeft());
        }
    }
    help->ShowPage(home, page);
    help->show();
    help->raise();
    help->activateWindow();
    return help;
}

// Sets the link folder before the page loads. For a home of "/prog/help/en/index.html" the inner
// absolutePath gives "/prog/help/en" and the outer one "/prog/help".
void formHelp::ShowPage(const QString& home, const QString& page) {
    home_ = home;
    // The pages of every language lie under one folder: a page may lead to its other language.
    folder_ = QFileInfo(QFileInfo(home).absolutePath()).absolutePath();
    // Repeated on each call, so a window kept from earlier takes on the present interface
    // language.
    SetCaptions();
    browser_->setSource(PageUrl(page));
}

QUrl formHelp::CurrentPage() const {
    return browser_->source();
}

void formHelp::cmdBack_Click() {
    browser_->backward();
}

void formHelp::cmdForward_Click() {
    browser_->forward();
}

void formHelp::cmdHome_Click() {
    // home_ is empty until ShowPage has run; Home does nothing then.
    if (!home_.isEmpty())
        browser_->setSource(PageUrl(home_));
}

void formHelp::SetCaptions() {
    const QString title = browser_->documentTitle();
    setWindowTitle(title.isEmpty() ? GetLocaleString(kStrTitle) : title);
    cmdBack_->setText(GetLocaleString(kStrBack));
    cmdForward_->setText(GetLocaleString(kStrForward));
    cmdHome_->setText(GetLocaleString(kStrHome));
}

void formHelp::FollowLink(const QUrl& link) {
    // Relative links and a bare "#place" have meaning only against the page now shown.
    const QUrl target = browser_->source().resolved(link);
    if (!target.isLocalFile())
        return;
    // Folds "..", so "/prog/help/en/../../x.html" becomes "/prog/x.html" and fails the folder test
    // below.
    const QString file = QDir::cleanPath(target.toLocalFile());
    if (!file.startsWith(folder_ + QLatin1Char('/')) || !QFileInfo(file).isFile())
        return;
    // Loads target and not file, since file has lost the place after "#".
    browser_->setSource(target);
}
