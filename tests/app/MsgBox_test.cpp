#include "app/MsgBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The real box, answered by Return as a user who does not read it would.
int ReturnOn(int style) {
    QTimer press;
    press.setInterval(10);
    QObject::connect(&press, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            press.stop();
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    press.start();
    return MsgBox(QStringLiteral("Go on?"), style);
}

// Return presses the box's first button, or the one the style names: the question that may load
// a file that stopped the editor answers No to it.
TEST(MsgBox, ReturnPressesTheDefaultButtonTheStyleNames) {
    struct Case {
        int style;
        int answer;
    };
    for (const Case& c :
         {Case{vbOKOnly | vbInformation, vbOK}, Case{vbYesNo | vbExclamation, vbYes},
          Case{vbYesNo | vbExclamation | vbDefaultButton2, vbNo},
          Case{vbYesNoCancel | vbDefaultButton2, vbNo}, Case{vbYesNoCancel | vbDefaultButton3, vbCancel},
          Case{vbOKCancel | vbDefaultButton2, vbCancel}, Case{vbOKOnly | vbDefaultButton2, vbOK}}) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(MsgBoxDefaultAnswer(c.style), c.answer);
        EXPECT_EQ(ReturnOn(c.style), c.answer);
    }
}

} // namespace
