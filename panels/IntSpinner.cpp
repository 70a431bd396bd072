#include "panels/IntSpinner.h"

#include <QKeyEvent>
#include <QLineEdit>

IntSpinner::IntSpinner(QWidget* parent) : QSpinBox(parent) {
    setKeyboardTracking(false);
}

QValidator::State IntSpinner::validate(QString& input, int& pos) const {
    const QValidator::State state = QSpinBox::validate(input, pos);
    // A number beyond the bounds may be typed whole, so that taking it can be refused with a word.
    if (state != QValidator::Acceptable &&
        TypedAgainst(locale(), input, minimum(), maximum()) != TypedAgainstBounds::Within)
        return QValidator::Intermediate;
    return state;
}

TypedAgainstBounds IntSpinner::ShowValueInsteadOfBeyondBounds() {
    const TypedAgainstBounds typed = TypedAgainst(locale(), lineEdit()->text(), minimum(), maximum());
    // The value is unchanged: setting it again shows it in place of the typing.
    if (typed != TypedAgainstBounds::Within)
        setValue(value());
    return typed;
}

void IntSpinner::keyPressEvent(QKeyEvent* event) {
    const bool taken = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const TypedAgainstBounds typed = taken ? ShowValueInsteadOfBeyondBounds() : TypedAgainstBounds::Within;
    QSpinBox::keyPressEvent(event);
    if (typed != TypedAgainstBounds::Within)
        emit Refused(typed == TypedAgainstBounds::Below);
}

void IntSpinner::focusOutEvent(QFocusEvent* event) {
    const TypedAgainstBounds typed = ShowValueInsteadOfBeyondBounds();
    QSpinBox::focusOutEvent(event);
    if (typed != TypedAgainstBounds::Within)
        emit Refused(typed == TypedAgainstBounds::Below);
}
