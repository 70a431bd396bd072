#pragma once

#include <QDialog>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class UpDownCounter;

// The new-track dialog: first the choice between a circular and a custom track; Circular shows
// the number of points (starting at 8, never below 3) and Ok creates the track, Custom switches
// custom laying on and closes. Closing it otherwise creates nothing.
class formCreateTrack : public QDialog {
    Q_OBJECT
public:
    explicit formCreateTrack(QWidget* owner);

    // True while a custom track is being laid: the viewports hand every mouse-up to the laying.
    // It keeps its value while no dialog is open.
    static inline bool CustomMode = false;

    void cmdCircular_Click();
    void cmdCustom_Click();
    void updwnNumOfPts_Change();
    // Creates the circular track of the chosen number of points and closes the dialog; the Create
    // menu runs it on a dialog it never shows.
    void cmdOk_Click();

    QGroupBox* Frame1 = nullptr;
    QFrame* Frame2 = nullptr;
    QPushButton* cmdCircular = nullptr;
    QPushButton* cmdCustom = nullptr;
    QPushButton* cmdOk = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblNumOfPts = nullptr;
    UpDownCounter* updwnNumOfPts = nullptr;
};
