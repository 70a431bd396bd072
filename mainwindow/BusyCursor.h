#pragma once

class Form1;

// Keeps the main window busy for its lifetime, so the normal cursor comes back on every path,
// errors included.
class BusyCursor {
public:
    explicit BusyCursor(Form1& form);
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    Form1& form_;
};
