#include "app/MsgBox.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <iterator>
#include <vector>

namespace {

std::function<int(const MsgBoxRequest&)> g_responder;
QString g_defaultTitle = QStringLiteral("Orvane");
QPointer<QWidget> g_inTheWay;
QPointer<QWidget> g_mainWindow;

QMessageBox::Icon IconOf(int style) {
    switch (style & 0x70) {
    case vbCritical:
        return QMessageBox::Critical;
    case vbQuestion:
        return QMessageBox::Question;
    case vbExclamation:
        return QMessageBox::Warning;
    case vbInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// The buttons of each style (vbOKOnly to vbRetryCancel), in their order, and the one Esc
// answers with: Cancel where there is one, else the one that goes no further.
struct ButtonRow {
    std::vector<int> answers;
    int escape = vbCancel;
};

const ButtonRow& ButtonsOf(int style) {
    static const ButtonRow kRows[] = {{{vbOK}, vbOK},
                                      {{vbOK, vbCancel}, vbCancel},
                                      {{vbAbort, vbRetry, vbIgnore}, vbAbort},
                                      {{vbYes, vbNo, vbCancel}, vbCancel},
                                      {{vbYes, vbNo}, vbNo},
                                      {{vbRetry, vbCancel}, vbCancel}};
    const size_t kind = static_cast<size_t>(style & 0x7);
    return kRows[kind < std::size(kRows) ? kind : 0];
}

QMessageBox::StandardButton ButtonOf(int result) {
    switch (result) {
    case vbOK:
        return QMessageBox::Ok;
    case vbCancel:
        return QMessageBox::Cancel;
    case vbAbort:
        return QMessageBox::Abort;
    case vbRetry:
        return QMessageBox::Retry;
    case vbIgnore:
        return QMessageBox::Ignore;
    case vbYes:
        return QMessageBox::Yes;
    default:
        return QMessageBox::No;
    }
}

int ResultOf(int button) {
    switch (button) {
    case QMessageBox::Ok:
        return vbOK;
    case QMessageBox::Cancel:
        return vbCancel;
    case QMessageBox::Abort:
        return vbAbort;
    case QMessageBox::Retry:
        return vbRetry;
    case QMessageBox::Ignore:
        return vbIgnore;
    case QMessageBox::Yes:
        return vbYes;
    case QMessageBox::No:
        return vbNo;
    default:
        return vbCancel;
    }
}

// The room a box has on its screen: the screen's free area less the window system's frame around
// the box (its title bar), which the box's own size leaves out.
int RoomFor(const QWidget& box, const QScreen* screen) {
    const int frame = 2 * box.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return screen->availableGeometry().height() - frame;
}

// A box whose text is too tall for its screen: the same icon, title, buttons, default button and
// Esc answer, with the text in an area that scrolls, so that the box and its buttons stand on the
// screen.
int ScrollingBox(const MsgBoxRequest& request, QMessageBox::Icon icon, const ButtonRow& row, int width,
                 int height) {
    QDialog dialog(request.owner);
    dialog.setWindowTitle(request.title);
    if (request.owner && request.owner == StartScreen())
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    auto* grid = new QGridLayout(&dialog);
    QStyle* style = dialog.style();
    const QStyle::StandardPixmap pixmaps[] = {QStyle::SP_CustomBase, QStyle::SP_MessageBoxInformation,
                                              QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical,
                                              QStyle::SP_MessageBoxQuestion};
    if (icon != QMessageBox::NoIcon) {
        const int size = style->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &dialog);
        auto* picture = new QLabel;
        picture->setPixmap(style->standardIcon(pixmaps[icon], nullptr, &dialog).pixmap(size, size));
        grid->addWidget(picture, 0, 0, Qt::AlignTop);
    }
    auto* text = new QLabel(request.prompt);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* scroll = new QScrollArea;
    scroll->setWidget(text);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->addWidget(scroll, 0, 1);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QDialogButtonBox;
    grid->addWidget(buttons, 1, 0, 1, 2);
    int answer = row.escape;
    for (const int each : row.answers) {
        QPushButton* button =
            buttons->addButton(static_cast<QDialogButtonBox::StandardButton>(ButtonOf(each)));
        QObject::connect(button, &QPushButton::clicked, &dialog, [&answer, &dialog, each] {
            answer = each;
            dialog.accept();
        });
    }
    if (QPushButton* chosen = buttons->button(
            static_cast<QDialogButtonBox::StandardButton>(ButtonOf(MsgBoxDefaultAnswer(request.style))))) {
        chosen->setDefault(true);
        chosen->setFocus();
    }
    dialog.resize(width + style->pixelMetric(QStyle::PM_ScrollBarExtent), height);
    // Esc and the window's close leave the answer Esc gives.
    dialog.exec();
    return answer;
}

} // namespace

QWidget* MessageOwner() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible())
        return active;
    if (QWidget* screen = StartScreen())
        return screen;
    return g_mainWindow;
}

void SetMainWindowForMessages(QWidget* window) {
    g_mainWindow = window;
}

int MsgBox(const QString& prompt, int style, const QString& title) {
    const MsgBoxRequest request{prompt, style, title.isEmpty() ? g_defaultTitle : title, MessageOwner()};
    if (g_responder)
        return g_responder(request);
    const ButtonRow& row = ButtonsOf(style);
    QMessageBox::StandardButtons buttons;
    for (const int answer : row.answers)
        buttons |= ButtonOf(answer);
    QMessageBox box(IconOf(style), request.title, prompt, buttons, request.owner);
    // Over the stay-on-top start screen only what stays on top itself.
    if (request.owner && request.owner == StartScreen())
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // The text can be copied, as a path or an address in it often has to be.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.setEscapeButton(ButtonOf(row.escape));
    box.setDefaultButton(ButtonOf(MsgBoxDefaultAnswer(style)));
    // The box takes the size its text needs when it is shown: laid out unseen first, so that a text
    // too tall for the screen is shown where it scrolls instead of pushing the buttons off the screen.
    box.setAttribute(Qt::WA_DontShowOnScreen, true);
    box.show();
    const QSize needed = box.size();
    const int room = RoomFor(box, box.screen());
    box.hide();
    box.setAttribute(Qt::WA_DontShowOnScreen, false);
    if (needed.height() > room)
        return ScrollingBox(request, IconOf(style), row, needed.width(), room);
    return ResultOf(box.exec());
}

int MsgBoxDefaultAnswer(int style) {
    const std::vector<int>& buttons = ButtonsOf(style).answers;
    const size_t chosen = (style & vbDefaultButton3) ? 2 : (style & vbDefaultButton2) ? 1 : 0;
    return buttons[std::min(chosen, buttons.size() - 1)];
}

void SetMsgBoxResponder(std::function<int(const MsgBoxRequest&)> responder) {
    g_responder = std::move(responder);
}

void SetMsgBoxDefaultTitle(const QString& title) {
    g_defaultTitle = title;
}

void SetStartScreen(QWidget* screen) {
    g_inTheWay = screen;
}

QWidget* StartScreen() {
    return g_inTheWay && g_inTheWay->isVisible() ? g_inTheWay.data() : nullptr;
}

void StepAsideForMessages() {
    if (QWidget* screen = StartScreen())
        screen->hide();
}

bool StandOverStartScreen(QWidget& window) {
    QWidget* screen = StartScreen();
    if (!screen || !window.isWindow())
        return false;
    // Above the stay-on-top screen only what stays on top itself: the window belongs to the screen
    // and stays on top while it is up (one that outlives it gives that up then).
    window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window.winId();
    if (QWindow* handle = window.windowHandle())
        handle->setTransientParent(screen->windowHandle());
    window.adjustSize();
    window.move(screen->frameGeometry().center() - window.rect().center());
    window.setAttribute(Qt::WA_Moved);
    return true;
}

void PlaceLikeAMessage(QWidget& window) {
    if (StandOverStartScreen(window))
        return;
    QWidget* owner = MessageOwner();
    if (!owner || !window.isWindow())
        return;
    owner = owner->window();
    window.winId();
    if (QWindow* handle = window.windowHandle(); handle && owner->windowHandle())
        handle->setTransientParent(owner->windowHandle());
    window.adjustSize();
    window.move(owner->frameGeometry().center() - window.rect().center());
    window.setAttribute(Qt::WA_Moved);
}
