#pragma once

#include <QObject>

class Form1;

// Hands mouse releases over the main tool bars to the main window's tool bar handler, in the
// tool bar's own coordinates. A button takes only the left button's release itself, so the
// others reach its tool bar.
class ToolbarMouseUpRelay : public QObject {
    Q_OBJECT
public:
    explicit ToolbarMouseUpRelay(Form1& form);
    void Watch(QObject* toolbar) { toolbar->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Form1& form_;
};
