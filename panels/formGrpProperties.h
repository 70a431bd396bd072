#pragma once

class QWidget;

// Stand-in for the group properties dialog of the selected group, shown modally.
class formGrpProperties {
public:
    static void ShowModal(QWidget* owner);
};
