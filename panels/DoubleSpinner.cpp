/*
 * Keeps an exact double beside the rounded number of the box. The base class's valueChanged
 * updates exact_ only while user_ is raised, which AsUser does around arrow, key and focus steps.
 * Such a step notes its change in changed_, and Changed follows once the step is over.
 */
#include "panels/DoubleSpinner.h"

#include <QKeyEvent>
#include <QLineEdit>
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
    // Stored before setValue rounds: with two decimals 1.23456 shows as 1.23 and stays 1.23456
    // here, because user_ is down.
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
    // Both flags are restored before Changed is raised, so a handler may call SetValue or start
    // another step.
    user_ = user;
    const bool now = std::exchange(changed_, changed);
    if (now)
        emit Changed();
}

void DoubleSpinner::stepBy(int steps) {
    AsUser([&] { QDoubleSpinBox::stepBy(steps); });
}

QValidator::State DoubleSpinner::validate(QString& input, int& pos) const {
    const QValidator::State state = QDoubleSpinBox::validate(input, pos);
    // A number beyond the bounds may be typed whole, so that taking it can be refused with a word.
    if (state != QValidator::Acceptable &&
        TypedAgainst(locale(), input, minimum(), maximum()) != TypedAgainstBounds::Within)
        return QValidator::Intermediate;
    return state;
}

TypedAgainstBounds DoubleSpinner::ShowValueInsteadOfBeyondBounds() {
    const TypedAgainstBounds typed = TypedAgainst(locale(), lineEdit()->text(), minimum(), maximum());
    if (typed == TypedAgainstBounds::Within)
        return typed;
    // Lowered so that restoring the text cannot replace exact_ with the rounded number.
    const bool user = std::exchange(user_, false);
    setValue(value());
    user_ = user;
    return typed;
}

void DoubleSpinner::keyPressEvent(QKeyEvent* event) {
    const bool taken = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The text is checked before the base class handles the key, since that could already correct
    // it.
    const TypedAgainstBounds typed = taken ? ShowValueInsteadOfBeyondBounds() : TypedAgainstBounds::Within;
    AsUser([&] { QDoubleSpinBox::keyPressEvent(event); });
    if (typed != TypedAgainstBounds::Within)
        emit Refused(typed == TypedAgainstBounds::Below);
}

void DoubleSpinner::focusOutEvent(QFocusEvent* event) {
    const TypedAgainstBounds typed = ShowValueInsteadOfBeyondBounds();
    AsUser([&] { QDoubleSpinBox::focusOutEvent(event); });
    if (typed != TypedAgainstBounds::Within)
        emit Refused(typed == TypedAgainstBounds::Below);
}
