#pragma once

#include <cstdint>
#include <functional>

class QWidget;

// The reduced copy the simplification dialog left when it last closed; 0 when it made none.
extern int32_t SimplificationResult;

// Stand-in for the surface simplification dialog until it is built: it shows nothing and makes
// no copy, so SimplificationResult is 0 after it closes. A responder (for tests) stands for the
// user's work in the dialog: given the group, it returns a reduced copy or 0; the dialog then
// does with that copy what it does with its own (enabled, under the group's father).
class formSurfaceSimplification {
public:
    // The group to reduce, set before the dialog is shown.
    int32_t Grp = 0;

    // Shows the dialog modally over owner; SimplificationResult holds its outcome afterwards.
    void ShowModal(QWidget* owner);

    static void SetResponder(std::function<int32_t(int32_t group)> responder);
};
