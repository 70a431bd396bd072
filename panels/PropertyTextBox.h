#pragma once

#include <QObject>
#include <cstdint>
#include <functional>

class QLineEdit;

// The keys and the leaving of a property panel's text box: Enter and Esc go to keyPress as the
// key codes 13 and 27 (and go no further), losing the focus to another control of the window
// runs lostFocus. Switching to another window or opening the box's own menu does not leave it.
// Lives as long as the box.
class PropertyTextBox : public QObject {
public:
    PropertyTextBox(QLineEdit& box, std::function<void(int32_t)> keyPress, std::function<void()> lostFocus);

    // The edited mark: the box's text in italics, and the box modified while it shows.
    static void SetEdited(QLineEdit& box, bool edited);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(int32_t)> keyPress_;
    std::function<void()> lostFocus_;
};
