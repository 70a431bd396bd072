#include "support/ModalWindow.h"

#include <QAbstractEventDispatcher>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QThread>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

using std::chrono::milliseconds;

// How long a window whose time is up is watched before it counts as waiting (its loop must wait
// for events between two looks), and how often a window that came up after one went unanswered is
// looked at.
constexpr milliseconds kLookAgain{1000};
constexpr milliseconds kLookSoon{10};

bool WaitsByItsKind(const QWidget& window) {
    return window.isModal() || window.windowType() == Qt::Popup;
}

// Answers the window as Esc would; one that refuses to go is hidden, which ends its loop too.
void CloseWindow(QWidget& window) {
    const QPointer<QWidget> guard(&window);
    if (auto* dialog = qobject_cast<QDialog*>(&window))
        dialog->reject();
    else
        window.close();
    if (guard && guard->isVisible())
        guard->hide();
}

class WatchEachTest final : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { watch_ = std::make_unique<ModalWindowWatch>(); }
    void OnTestEnd(const ::testing::TestInfo&) override { watch_.reset(); }

private:
    std::unique_ptr<ModalWindowWatch> watch_;
};

} // namespace

ModalWindowWatch::ModalWindowWatch(milliseconds ceiling)
    : ceiling_(ceiling), lookAgain_(std::min(kLookAgain, ceiling / 2)),
      baseLoopLevel_(QThread::currentThread()->loopLevel()) {
    QCoreApplication::instance()->installEventFilter(this);
    // Told only where a loop may wait (exec()): a processEvents() call of work in progress is not.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            [this] { ++waits_; });
}

ModalWindowWatch::~ModalWindowWatch() = default;

std::string ModalWindowWatch::Describe(const QWidget& window) {
    const char* kind = window.metaObject()->className();
    QString text = QString::fromLatin1(kind);
    if (!window.objectName().isEmpty() && window.objectName() != QLatin1String(kind))
        text += QStringLiteral(" named ") + window.objectName();
    if (!window.windowTitle().isEmpty())
        text += QStringLiteral(" titled \"") + window.windowTitle() + QLatin1Char('"');
    if (const auto* box = qobject_cast<const QMessageBox*>(&window))
        text += QStringLiteral(" saying \"") + box->text() + QLatin1Char('"');
    return text.toStdString();
}

bool ModalWindowWatch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow())
            Watch(*window, closedOne_ ? milliseconds(0) : ceiling_ - lookAgain_);
    }
    return false;
}

void ModalWindowWatch::Watch(QWidget& window, milliseconds in) {
    const quint64 look = ++looks_;
    watched_.insert(&window, {look, &window});
    LookLater(&window, look, in);
}

void ModalWindowWatch::LookLater(const QWidget* key, quint64 look, milliseconds in) {
    QTimer::singleShot(in, this, [this, key, look] {
        const auto found = watched_.find(key);
        if (found == watched_.end() || found->look != look)
            return;
        if (!found->window || !found->window->isVisible()) {
            watched_.erase(found);
            return;
        }
        LookAt(*found);
    });
}

bool ModalWindowWatch::WaitsForAnAnswer(const QWidget& window, const Watched& watched) const {
    if (!WaitsByItsKind(window) || QThread::currentThread()->loopLevel() <= baseLoopLevel_)
        return false;
    if (QApplication::activeModalWidget() != &window && QApplication::activePopupWidget() != &window)
        return false;
    return watched.lookedBefore && waits_ != watched.waitsBefore;
}

void ModalWindowWatch::LookAt(Watched& watched) {
    QWidget& window = *watched.window;
    if (WaitsForAnAnswer(window, watched)) {
        CloseAndFail(window);
        return;
    }
    // Not waiting now, or not yet known to: an exec() of a window already up shows nothing anew, and
    // work in its loop may end.
    watched.waitsBefore = waits_;
    watched.lookedBefore = true;
    LookLater(&window, watched.look, closedOne_ ? kLookSoon : lookAgain_);
}

void ModalWindowWatch::CloseAndFail(QWidget& window) {
    const std::string name = Describe(window);
    watched_.remove(&window);
    const bool first = !closedOne_;
    closedOne_ = true;
    CloseWindow(window);
    if (!first) {
        ADD_FAILURE() << "A modal window still waited after one went unanswered; it was closed at once: "
                      << name;
        return;
    }
    ADD_FAILURE() << "A modal window waited " << ceiling_.count()
                  << " ms for an answer that nothing in the test gave (the test would hang on it); "
                     "it was closed: "
                  << name;
    // The windows already up that may wait too (one under the closed one) have no time of their own
    // left.
    std::vector<QPointer<QWidget>> others;
    for (const Watched& other : std::as_const(watched_))
        others.push_back(other.window);
    for (const QPointer<QWidget>& other : others)
        if (other)
            Watch(*other, milliseconds(0));
}

void WatchModalWindowsInEveryTest() {
    // The listeners take what they are given and delete it at the program's end.
    ::testing::UnitTest::GetInstance()->listeners().Append(std::make_unique<WatchEachTest>().release());
}
