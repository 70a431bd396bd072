#pragma once

#include <cstdint>

class QWidget;

// Stand-in for the selection window as the viewport's view menu uses it to choose one scene
// camera: the lists to offer, the viewport a chosen camera goes to, and the modal showing.
// Confirming a camera stores view choice 7.
class formSelectionWindow {
public:
    static void SetSelectionType(int32_t groups, int32_t cameras, int32_t lights, int32_t locked,
                                 int32_t action, int32_t single);
    static int32_t MenuIndex;
    static void ShowModal(QWidget* owner);
};
