#pragma once

class Form1;

// Stand-in for the new-world template dialog, which may open a template in place of the empty
// world.
class formTemplate {
public:
    static void ShowModal(Form1& owner);
};
