#pragma once

#include "panels/SpinnerBounds.h"

#include <QSpinBox>

// A number box with arrows for a whole count. A typed number is taken on Enter or on leaving;
// one beyond the bounds is not cut short key by key: when it is taken the box shows its value
// again and raises Refused, for the panel to say why.
class IntSpinner : public QSpinBox {
    Q_OBJECT
public:
    explicit IntSpinner(QWidget* parent = nullptr);
    QValidator::State validate(QString& input, int& pos) const override;

signals:
    // A typed number beyond the bounds was taken and put back to the box's value: below its
    // minimum, or else above its maximum.
    void Refused(bool belowMinimum);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Puts the value back in place of a typed number beyond the bounds, saying where it lay.
    TypedAgainstBounds ShowValueInsteadOfBeyondBounds();
};
