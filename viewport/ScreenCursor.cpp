#include "viewport/ScreenCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <utility>

namespace {

ScreenCursor::Functions& Slot() {
    static ScreenCursor::Functions functions;
    return functions;
}

} // namespace

QPoint ScreenCursor::Pos() {
    return Slot().pos ? Slot().pos() : QCursor::pos();
}

void ScreenCursor::SetPos(const QPoint& p) {
    if (Slot().setPos)
        Slot().setPos(p);
    else
        QCursor::setPos(p);
}

QSize ScreenCursor::ScreenSize() {
    if (Slot().screenSize)
        return Slot().screenSize();
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}

void ScreenCursor::Replace(Functions functions) {
    Slot() = std::move(functions);
}
