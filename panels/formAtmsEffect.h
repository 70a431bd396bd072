#pragma once

class QWidget;

// Stand-in for the fog dialog.
class formAtmsEffect {
public:
    static void ShowModal(QWidget* owner);
};
