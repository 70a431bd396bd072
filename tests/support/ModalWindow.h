#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <gtest/gtest.h>

// Runs open, which shows a modal window of type W, as the user sees it: reads the window with look
// once it is up and then answers it with close. Fails the test when no such window came up.
template <typename W>
void WhileOpen(const std::function<void()>& open, const std::function<void(W&)>& look,
               const std::function<void(W&)>& close) {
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
    EXPECT_TRUE(seen);
}
