#pragma once

#include "panels/NewObjectModel.h"

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>

class CreateBox;
class CreateCone;
class CreateCylinder;
class CreatePlane;
class CreateSphere;
class CreateTorus;
class DoubleSpinner;
class IntSpinner;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

// The primitive generators the main window owns; Create calls the one of the chosen kind.
struct PrimitiveGenerators {
    CreateBox* box = nullptr;
    CreatePlane* plane = nullptr;
    CreateSphere* sphere = nullptr;
    CreateCylinder* cylinder = nullptr;
    CreateCone* cone = nullptr;
    CreateTorus* torus = nullptr;
};

// The New Object panel in frmNewObj: the kind of primitive, up to three dimensions and three
// segment counts with the kind's captions and starting values, and the Create button, which
// builds the primitive through its generator and records the creation for Undo.
class NewObjectPanel : public QObject {
    Q_OBJECT
public:
    // Builds the controls inside frmNewObj and becomes the panel the free functions below act on.
    explicit NewObjectPanel(QFrame& frmNewObj);
    ~NewObjectPanel() override;

    // Event procedures.
    void cmbNewObjType_Click();
    void cmbNewObjType_Change();
    void cmdCreate_Click();
    // The combo box was filled again in another language: the kind and the values stay, the
    // captions follow the language.
    void LanguageChanged();

    const NewObjectModel& Model() const { return model_; }

    QComboBox* cmbNewObjType = nullptr;
    std::array<DoubleSpinner*, 3> spnBoxDim{};
    std::array<IntSpinner*, 3> spnBoxSegments{};
    // label23(30..32) for the dimensions, label23(25..27) for the segments.
    std::array<QLabel*, 3> dimLabels{};
    std::array<QLabel*, 3> segLabels{};
    QPushButton* cmdCreate = nullptr;

private:
    void SetBoxDimControls(int index, bool shown, const QString& caption, double value);
    void SetBoxSegsControls(int index, bool shown, const QString& caption, int32_t value);
    void SetNewObjSegsMin(int32_t min0, int32_t min1, int32_t min2);
    // Shows the model's kind: captions, visibility, values and minimums.
    void ShowKind();
    // Calls the chosen kind's generator; the group it made, 0 for none.
    int32_t CallGenerator() const;
    // A number typed beyond a field's bounds was refused: the user is told why.
    void Refuse(const QString& why);
    // Tells a refusal not yet told; true when there was one.
    bool SayPendingRefusal();

    NewObjectModel model_;
    QString pendingRefusal_;
};

// The panel of the main window; null while there is none.
NewObjectPanel* CurrentNewObjectPanel();

// The generators Create calls, handed over by the main window when it loads.
void SetPrimitiveGenerators(const PrimitiveGenerators& generators);

// The panel's combo box as the main window's load and Create menu use it.
void cmbNewObjType_InitialSetup();
void cmdCreate_Click();
// The entry whose text names kind, without regard to case, becomes the current one (configuring
// the panel); false, and no change, when none does or there is no panel.
bool cmbNewObjType_SetKind(const QString& kind);
// The entry of kind becomes the current one, whatever its text in the interface language; false
// when there is no panel.
bool cmbNewObjType_SetKind(NewObjectModel::Kind kind);
// The combo box's current text; empty when there is no panel.
QString cmbNewObjType_Text();
