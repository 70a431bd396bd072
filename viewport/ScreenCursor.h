#pragma once

#include <QPoint>
#include <QRect>
#include <functional>

// The mouse cursor in screen pixels and the screen it is on (its place among the screens and its
// size), as navigation reads and wraps them. Kept behind one replaceable set so navigation can be driven step
// by step without a real pointer.
class ScreenCursor {
public:
    struct Functions {
        std::function<QPoint()> pos;
        std::function<void(const QPoint&)> setPos;
        std::function<QRect()> screenGeometry;
    };

    static QPoint Pos();
    static void SetPos(const QPoint& p);
    // The geometry of the screen under the cursor, in the cursor's coordinates.
    static QRect ScreenGeometry();

    // Uses other functions from now on; an empty set brings the real cursor back.
    static void Replace(Functions functions);
};
