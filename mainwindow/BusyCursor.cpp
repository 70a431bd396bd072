#include "mainwindow/BusyCursor.h"

#include "mainwindow/Form1.h"

BusyCursor::BusyCursor(Form1& form) : form_(form) {
    form_.SetMousePtrToHourGlass(false);
}

BusyCursor::~BusyCursor() {
    try {
        form_.SetMousePtrToHourGlass(true);
    } catch (...) {
        // A destructor must not throw; the next restoring call ends the busy state.
    }
}
