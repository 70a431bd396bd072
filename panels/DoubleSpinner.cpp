#include "panels/DoubleSpinner.h"

#include <algorithm>
#include <utility>

DoubleSpinner::DoubleSpinner(QWidget* parent) : QDoubleSpinBox(parent) {
    // A typed number is taken on Enter or on leaving, not at every key.
    setKeyboardTracking(false);
    exact_ = value();
    connect(this, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (!user_)
            return;
        exact_ = v;
        changed_ = true;
    });
}

void DoubleSpinner::SetValue(double v) {
    exact_ = std::clamp(v, minimum(), maximum());
    const bool user = std::exchange(user_, false);
    setValue(exact_);
    user_ = user;
    emit Changed();
}

template <class Fn> void DoubleSpinner::AsUser(Fn&& step) {
    const bool user = std::exchange(user_, true);
    const bool changed = std::exchange(changed_, false);
    step();
    user_ = user;
    const bool now = std::exchange(changed_, changed);
    if (now)
        emit Changed();
}

void DoubleSpinner::stepBy(int steps) {
    AsUser([&] { QDoubleSpinBox::stepBy(steps); });
}

void DoubleSpinner::keyPressEvent(QKeyEvent* event) {
    AsUser([&] { QDoubleSpinBox::keyPressEvent(event); });
}

void DoubleSpinner::focusOutEvent(QFocusEvent* event) {
    AsUser([&] { QDoubleSpinBox::focusOutEvent(event); });
}
