#pragma once

#include <QLocale>
#include <QString>

// Where a number typed into a spinner lies against its bounds, read as the spinner's locale reads
// it: within them (or no number yet), below the minimum, or above the maximum. A minus sign alone
// begins a number below the minimum where no negative number is allowed.
enum class TypedAgainstBounds { Within, Below, Above };
TypedAgainstBounds TypedAgainst(const QLocale& locale, const QString& text, double minimum, double maximum);
