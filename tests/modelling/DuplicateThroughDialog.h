#pragma once

// The duplicate dialog as a user works it: opened over owner, the copies counter clicked up to
// copies, then Ok.
#include "app/UpDownCounter.h"
#include "modelling/formDuplicate.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>

inline void DuplicateThroughDialog(QWidget* owner, int copies) {
    formDuplicate dialog(owner);
    dialog.show();
    auto* counter = dialog.findChild<UpDownCounter*>(QStringLiteral("updwnCopies"));
    while (counter->Value() < copies)
        QTest::mouseClick(counter->UpButton(), Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
}
