#include "app/formSplash.h"

#include "app/Captions.h"
#include "app/MainWindowHost.h"
#include "app/MsgBox.h"
#include "app/ShellService.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

const char* const formSplash::kWebSite = "https://www.orvane.org/";

namespace {

// Lets queued events run for ms milliseconds: the Qt form of a sleep that keeps the
// window alive.
void WaitWithEvents(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

formSplash::formSplash(MainWindowHost& mainWindow, const StartupTimings& timings)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      mainWindow_(mainWindow), timings_(timings) {
    setObjectName(QStringLiteral("formSplash"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(480, 300);

    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    lblWebSite_ = new QLabel(this);
    lblWebSite_->setObjectName(QStringLiteral("lblWebSite"));
    lblWebSite_->setText(
        QStringLiteral("<a href=\"%1\" style=\"color:#e0e8ff\">www.orvane.org</a>").arg(kWebSite));
    lblWebSite_->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    lblWebSite_->setCursor(Qt::PointingHandCursor);
    connect(lblWebSite_, &QLabel::linkActivated, this,
            [](const QString&) { ShellOpen(QUrl(QString::fromLatin1(kWebSite))); });
    layout->addWidget(lblWebSite_, 0, Qt::AlignRight | Qt::AlignBottom);

    // A coarse timer may fire a little early; the splash promises at least its full interval.
    Timer1.setTimerType(Qt::PreciseTimer);
    connect(&Timer1, &QTimer::timeout, this, &formSplash::Timer1_Timer);
    Form_Load();
}

void formSplash::Form_Load() {
    SetCaptions_formSplash(this);
    Timer1.stop();
    Timer1.setInterval(timings_.splashMinimum);
    Timer1.start();
}

void formSplash::Run() {
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    // The main window's load runs while the splash is up and on top of everything: its messages
    // (the tip, refused plug-ins, the first world's) stand over the splash.
    SetStartScreen(this);
    show();
    Form_Activate();
    SetStartScreen(nullptr);
}

void formSplash::Form_Activate() {
    do {
        WaitWithEvents(timings_.splashPoll);
    } while (!splashTimerFired_);
    mainWindow_.Show();
    QCoreApplication::processEvents();
    WaitWithEvents(timings_.splashHandOver);
    Timer1.stop();
    close();
}

void formSplash::Timer1_Timer() {
    Timer1.stop();
    splashTimerFired_ = true;
    Timer1.setInterval(timings_.splashPoll);
    Timer1.start();
}

void formSplash::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(rect().topLeft(), rect().bottomRight());
    g.setColorAt(0, QColor(20, 34, 66));
    g.setColorAt(1, QColor(72, 104, 160));
    p.fillRect(rect(), g);
    p.setPen(QColor(240, 244, 255));
    QFont title = font();
    title.setPointSize(34);
    title.setBold(true);
    p.setFont(title);
    p.drawText(rect().adjusted(0, -30, 0, -30), Qt::AlignCenter, QStringLiteral("Orvane 2.0"));
    QFont sub = font();
    sub.setPointSize(11);
    p.setFont(sub);
    p.drawText(rect().adjusted(0, 50, 0, 50), Qt::AlignCenter, QStringLiteral("World editor"));
}
