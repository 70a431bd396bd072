#pragma once

#include <QString>
#include <cstdint>

class QWidget;

// Stand-in for the numeric transform dialog: its mode (0 Move, 1 Rotate, 2 Scale), its caption
// and its modal showing.
class frmTransformParameters {
public:
    static frmTransformParameters& Instance();
    void ShowModal(QWidget* owner);
    int32_t TransformDialogMode = 0;
    QString Caption;
};
