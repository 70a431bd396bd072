#pragma once

class QWidget;

// Stand-in for the light-map computation dialog, shown modally over owner.
class frmLightMapParameterInput {
public:
    static void ShowModal(QWidget* owner);
};
