#pragma once

#include <QString>
#include <QWidget>

class QToolButton;

// A pair of up and down arrows beside a value box, used as a click counter: each click reports
// +1 or -1 and the owner adds it, scaled for its page, to the number the spinner's tag holds.
// The tag is the running value the next click steps from.
class CounterSpinner : public QWidget {
    Q_OBJECT
public:
    explicit CounterSpinner(QWidget* parent = nullptr);

    QString Tag;

    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

signals:
    // One click: +1 up, -1 down.
    void Clicked(int value);

private:
    QToolButton* up_;
    QToolButton* down_;
};
