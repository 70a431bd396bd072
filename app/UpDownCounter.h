#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>

class QToolButton;

// An up-down control without a buddy box: two arrow buttons that move a whole-number value by
// its increment within its range, and a text tag the owner may keep beside it. Dialogs use it as
// a step signal: the value rests at 0, a click moves it to +1 or -1, and the change handler adds
// that many steps to the number it keeps in the tag, then puts the value back to 0 (which raises
// one more change, with the value 0). Holding an arrow repeats its clicks.
class UpDownCounter : public QWidget {
    Q_OBJECT
public:
    explicit UpDownCounter(QWidget* parent = nullptr);

    int32_t Value() const { return value_; }
    // Sets the value, kept within the range; Change follows when it differs from the old one.
    void SetValue(int32_t value);
    int32_t Minimum() const { return minimum_; }
    int32_t Maximum() const { return maximum_; }
    // The value is brought within the new range.
    void SetRange(int32_t minimum, int32_t maximum);
    int32_t Increment() const { return increment_; }
    void SetIncrement(int32_t increment) { increment_ = increment; }

    const QString& Tag() const { return tag_; }
    void SetTag(const QString& tag) { tag_ = tag; }

    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

signals:
    // The value changed, by a click or by SetValue.
    void Change();

private:
    int32_t value_ = 0;
    int32_t minimum_ = -1000;
    int32_t maximum_ = 1000;
    int32_t increment_ = 1;
    QString tag_;
    QToolButton* up_;
    QToolButton* down_;
};
