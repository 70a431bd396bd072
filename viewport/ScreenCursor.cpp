/*
 * Routes cursor reads, cursor moves and the screen lookup through one shared set of functions,
 * falling back to Qt for each one left empty.
 */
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

QRect ScreenCursor::ScreenGeometry() {
    if (Slot().screenGeometry)
        return Slot().screenGeometry();
    // A position on no screen falls back to the primary one; without that, the rectangle is empty.
    const QScreen* screen = QGuiApplication::screenAt(Pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

void ScreenCursor::Replace(Functions functions) {
    Slot() = std::move(functions);
}
