#pragma once

class QWidget;

// Stand-in for the duplicate dialog, shown modally over its owner.
class formDuplicate {
public:
    static void ShowModal(QWidget* owner);
};
