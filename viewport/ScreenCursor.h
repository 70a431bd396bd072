#pragma once

#include <QPoint>
#include <QSize>
#include <functional>

// The mouse cursor in screen pixels and the size of the screen it moves on, as navigation reads
// and wraps them. Kept behind one replaceable set so navigation can be driven step by step
// without a real pointer.
class ScreenCursor {
public:
    struct Functions {
        std::function<QPoint()> pos;
        std::function<void(const QPoint&)> setPos;
        std::function<QSize()> screenSize;
    };

    static QPoint Pos();
    static void SetPos(const QPoint& p);
    static QSize ScreenSize();

    // Uses other functions from now on; an empty set brings the real cursor back.
    static void Replace(Functions functions);
};
