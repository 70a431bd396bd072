#include "app/DisabledReason.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPushButton>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// The tip the widget shows when the pointer rests on it.
QString TipOf(QWidget& w) {
    QToolTip::hideText();
    QHelpEvent ask(QEvent::ToolTip, QPoint(2, 2), w.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&w, &ask);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

TEST(DisabledReason, AnOffControlSaysWhatTurnsItOnAndAnOnOneShowsItsOwnTip) {
    QPushButton button;
    button.setToolTip(QStringLiteral("Choose a colour"));
    QString why = QStringLiteral("Tick the box first");
    new DisabledReason(button, [&] { return why; });
    button.show();
    EXPECT_EQ(QStringLiteral("Choose a colour"), TipOf(button));
    button.setEnabled(false);
    EXPECT_EQ(QStringLiteral("Tick the box first"), TipOf(button));
    // The reason is asked for each time, so it follows the interface language.
    why = QStringLiteral("Erst das Kästchen ankreuzen");
    EXPECT_EQ(why, TipOf(button));
    QToolTip::hideText();
}

} // namespace
