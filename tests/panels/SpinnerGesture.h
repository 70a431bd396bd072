#pragma once

// A gesture on a spinner as a hand makes it: a press away from its arrows, the values it passes
// through, and the release that ends it. The press and the release alone make no step.
#include "panels/DoubleSpinner.h"

#include <QPoint>
#include <QTest>
#include <initializer_list>

inline void PressSpinner(DoubleSpinner& spinner) {
    QTest::mousePress(&spinner, Qt::LeftButton, {}, QPoint(3, 3));
}

inline void ReleaseSpinner(DoubleSpinner& spinner) {
    QTest::mouseRelease(&spinner, Qt::LeftButton, {}, QPoint(3, 3));
}

inline void SpinnerGesture(DoubleSpinner& spinner, std::initializer_list<double> values) {
    PressSpinner(spinner);
    for (const double v : values)
        spinner.SetValue(v);
    ReleaseSpinner(spinner);
}
