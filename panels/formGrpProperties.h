#pragma once

class QWidget;

// Stand-in for the group properties dialog of the selected group, shown modally over owner.
void formGrpProperties_Show(QWidget* owner);
