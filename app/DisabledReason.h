#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QWidget;

// A control that is off until something else is done looks no different from one that is on but
// does nothing, when it shows a colour and no text. While it is off, its tool tip says what
// turns it on; while it is on, it shows its own tool tip.
class DisabledReason : public QObject {
    Q_OBJECT
public:
    // Watches widget, which owns the watcher; reason gives the text in the interface language
    // in force when the tip is asked for.
    DisabledReason(QWidget& widget, std::function<QString()> reason);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& widget_;
    std::function<QString()> reason_;
};
