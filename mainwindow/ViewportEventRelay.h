#pragma once

#include <QObject>

class Form1;

// Stand-in for the viewport boxes' key, focus and mouse-down events: keeps the focused viewport
// and whether a viewport holds the focus, and hands key-downs and key-ups to the main window.
class ViewportEventRelay : public QObject {
    Q_OBJECT
public:
    explicit ViewportEventRelay(Form1& form);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Form1& form_;
};
