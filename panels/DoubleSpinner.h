#pragma once

#include "panels/SpinnerBounds.h"

#include <QDoubleSpinBox>

// The property panels' spinner: a number box with arrows that holds a Double. It shows its number
// to the decimals the preferences ask for, but keeps the exact value it was given from code until
// the user changes it, so that applying one spinner of a row sends the others' values unrounded.
// Changed is its change notification: raised by SetValue and by the user's changes (arrows,
// wheel, keys, a typed number taken on Enter or on leaving), never by a change of its decimals
// or bounds, which only re-round what it shows. A number typed beyond the bounds is not cut
// short key by key: when it is taken the box shows its value again and raises Refused, for the
// panel to say why.
class DoubleSpinner : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit DoubleSpinner(QWidget* parent = nullptr);

    // The exact value: the one last set from code, or the user's after a change of theirs.
    double Value() const { return exact_; }
    // Sets the value, kept within the bounds, and raises Changed.
    void SetValue(double v);
    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

signals:
    void Changed();
    // A typed number beyond the bounds was taken and put back to the box's value: below its
    // minimum, or else above its maximum.
    void Refused(bool belowMinimum);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Runs a base-class step that may change the value as the user's change.
    template <class Fn> void AsUser(Fn&& step);
    // Puts the value back in place of a typed number beyond the bounds, saying where it lay.
    TypedAgainstBounds ShowValueInsteadOfBeyondBounds();

    double exact_ = 0;
    bool user_ = false;
    bool changed_ = false;
};
