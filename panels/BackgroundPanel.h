#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

class QFrame;
class QLineEdit;
class QPushButton;

// The background panel in the frame frmBackground of the camera, track and background tab: the
// selected background's name, bitmap, bottom, bottom intensity, distance and intensity step.
// A box shows its text in italics from the user's first change until it shows the engine's value
// again; Enter applies it (a number box only a text that reads as a number), leaving the box
// shows the engine's value. The Bitmap button loads the chosen file as the background's bitmap.
class BackgroundPanel : public QObject {
    Q_OBJECT
public:
    // The four number boxes, in the order the fill writes them.
    enum Field { Bottom, BottomIntensity, Distance, IntensityStep, FieldCount };

    // Builds the controls inside frmBackground; they live as long as the frame.
    explicit BackgroundPanel(QFrame& frmBackground);

    // Fills the boxes from the selected background (nothing unless a background is selected).
    void Fill();

    // Event procedures of the boxes and the button.
    void txtBkg_Change(QLineEdit& box);
    void txtBkgNumber_KeyPress(Field field, int32_t keyAscii);
    void txtBkgNumber_LostFocus(Field field);
    void txtBkgName_KeyPress(int32_t keyAscii);
    void txtBkgName_LostFocus();
    void cmbBkgMap_Click();

    QLineEdit* NumberBox(Field field) const;

    QLineEdit* txtBkgName = nullptr;
    QPushButton* cmbBkgMap = nullptr;
    QLineEdit* txtBkgMap = nullptr;
    QLineEdit* txtBkgBottom = nullptr;
    QLineEdit* txtBkgBottomInt = nullptr;
    QLineEdit* txtBkgDist = nullptr;
    QLineEdit* txtBkgIntStp = nullptr;
};
