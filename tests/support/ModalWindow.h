#pragma once

#include <QApplication>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>

// How long a modal window may wait for an answer in a test. A window that a test drives is
// answered within a moment of coming up; one still waiting after this long is answered by nothing,
// and the test would hang on it. Generous, so that no verdict depends on how busy the machine is.
inline constexpr std::chrono::seconds kWindowCeiling{30};

// Watches the modal windows that wait for an answer: a dialog's or a message box's exec(), a
// pop-up menu's exec(), a nested event loop that only the window's answer ends. One that has come up
// the ceiling ago and whose loop still waits for events is closed as Esc would close it, and the
// test fails naming it; after that, every modal window that waits is closed at once, each named, so
// that a fault that opens windows again and again ends its test within one ceiling. Only waiting
// counts: a modal window the test shows and drives itself (no nested loop), or one whose loop runs
// a long piece of work (a light map computed after OK, which lets events run meanwhile), is left
// alone however long that takes.
//
// Every test runs under one with the full ceiling (WatchModalWindowsInEveryTest); a test of the
// watch makes one of its own with a short ceiling.
class ModalWindowWatch : public QObject {
public:
    explicit ModalWindowWatch(std::chrono::milliseconds ceiling = kWindowCeiling);
    ~ModalWindowWatch() override;
    ModalWindowWatch(const ModalWindowWatch&) = delete;
    ModalWindowWatch& operator=(const ModalWindowWatch&) = delete;

    // How a window is named in a failure: its class, its object name and its title (and a
    // message box's text).
    static std::string Describe(const QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The windows watched, each with the look at it that counts now (its time runs from its last
    // coming up), and how often an event loop had waited for events at the look before.
    struct Watched {
        quint64 look = 0;
        QPointer<QWidget> window;
        quint64 waitsBefore = 0;
        bool lookedBefore = false;
    };

    // Watches window from now, looking at it once in has passed; the looks planned before are
    // dropped.
    void Watch(QWidget& window, std::chrono::milliseconds in);
    void LookLater(const QWidget* key, quint64 look, std::chrono::milliseconds in);
    // Closes the window if it waits for an answer, else looks again in a while.
    void LookAt(Watched& watched);
    // Whether window is the one the nested event loop waits on for an answer now, and has waited
    // on since the look before.
    bool WaitsForAnAnswer(const QWidget& window, const Watched& watched) const;
    void CloseAndFail(QWidget& window);

    std::chrono::milliseconds ceiling_;
    // Between two looks at a window that may wait: the second tells whether its loop waited since.
    std::chrono::milliseconds lookAgain_;
    // The event loop's depth where the test itself runs: a window waits in a loop deeper than it.
    int baseLoopLevel_ = 0;
    QHash<const QWidget*, Watched> watched_;
    quint64 looks_ = 0;
    // How often an event loop (exec(), not a processEvents() of running work) has gone to wait for
    // events.
    quint64 waits_ = 0;
    // A window has gone unanswered in this test: the others are closed at once.
    bool closedOne_ = false;
};

// Puts every test of the program under a ModalWindowWatch with the full ceiling (the test entry
// calls it).
void WatchModalWindowsInEveryTest();

// Runs open, which shows a modal window of type W, as the user sees it: reads the window with look
// once it is up and then answers it with close. Fails the test when no such window came up. A
// window that close leaves open, or another window that waits unanswered before W comes, is closed
// by the test's watch once the ceiling has passed, and the test fails naming it.
template <typename W>
void WhileOpen(const std::function<void()>& open, const std::function<void(W&)>& look,
               const std::function<void(W&)>& close) {
    SCOPED_TRACE(std::string("while waiting for a window of class ") + W::staticMetaObject.className());
    bool seen = false;
    // Asked until the window is up: open may let events run before it shows it.
    QTimer ask;
    ask.setInterval(10);
    QObject::connect(&ask, &QTimer::timeout, [&] {
        W* window = qobject_cast<W*>(QApplication::activeModalWidget());
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!window && w->isVisible())
                window = qobject_cast<W*>(w);
        if (!window || !window->isVisible())
            return;
        ask.stop();
        seen = true;
        look(*window);
        close(*window);
    });
    ask.start();
    open();
    ask.stop();
    EXPECT_TRUE(seen) << "no window of class " << W::staticMetaObject.className() << " came up";
}
