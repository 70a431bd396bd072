#include "panels/PolygonPanel.h"

#include "app/AsyncKeyState.h"
#include "app/ColorDialog.h"
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/UpDownCounter.h"
#include "engine/Qor.h"
#include "entities/DetachPols.h"
#include "math/Maths.h"
#include "modelling/mdlExtrude.h"
#include "modelling/mdlSmoothLight.h"
#include "panels/DoubleSpinner.h"
#include "panels/GroupPanel.h"
#include "panels/PropertyTextBox.h"
#include "panels/WorkspacePanel.h"
#include "scene/BoundingBox.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/PolygonHelpers.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "selection/ObjectSelection.h"
#include "undo/ActionBevel.h"
#include "undo/ActionChngPolLightDimu.h"
#include "undo/ActionChngPolRotatedProp.h"
#include "undo/ActionChngPolTranslucency.h"
#include "undo/ActionExtrude.h"
#include "undo/ActionPolsFlip.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "undo/PointStates.h"
#include "undo/WorldChanged.h"
#include "viewport/ViewportServices.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

const QString kForm = QStringLiteral("Form1");
const QString kDisableClick = QStringLiteral("Dissable Click");
const QString kDisableChange = QStringLiteral("Dissable Change");

// Codes in the filter list's order; their names are gStr(43) to gStr(51).
constexpr std::array<int32_t, 9> kFilterCodes{0, 49, 67, 82, 68, 50, 66, 34, 81};
constexpr int kFirstFilterName = 43;
// The smoothing threshold angle a new panel starts with, in degrees.
const QString kStartSmoothAngle = QStringLiteral("45");

bool IgnoreTransClick = false;

QString Tag(const QWidget& w) {
    return w.property("Tag").toString();
}

// Sets a control's value with its guard in the Tag, as the program's own refresh.
template <class Fn> void Guarded(QWidget& w, const QString& guard, Fn&& set) {
    w.setProperty("Tag", guard);
    set();
    w.setProperty("Tag", QString());
}

void SetBackColor(QPushButton& button, int32_t red, int32_t green, int32_t blue) {
    QPalette palette = button.palette();
    palette.setColor(QPalette::Button, QColor(red, green, blue));
    button.setPalette(palette);
}

// The system's button-face colour.
void SetButtonFace(QPushButton& button) {
    button.setPalette(QPalette());
}

template <class Fn> void WithPanel(const char* procedure, Fn&& body) {
    WorkspacePanel* panel = CurrentWorkspacePanel();
    if (!panel)
        return;
    TraceFailuresOf(kForm, procedure, [&] { body(*panel); });
}

template <class Fn> void Handle(const char* procedure, Fn&& body) {
    WorkspacePanel* panel = CurrentWorkspacePanel();
    if (!panel)
        return;
    ReportFailuresOf(kForm, procedure, [&] { body(*panel); });
}

int32_t SelPol(int32_t i) {
    return Sel().SelPolsArray()[static_cast<size_t>(i)];
}

// Entries 1 to NumOfSelPols of SelPolsArray.
std::span<const int32_t> SelectedPolygons() {
    const std::span<const int32_t> entries = Sel().SelPolsArray();
    return entries.subspan(1, static_cast<size_t>(Sel().NumOfSelPols()));
}

// The message that the polygon selection does not suit the transparent colour; empty when it does.
QString TransparencyObstacle() {
    if (Sel().NumOfSelPols() == 0)
        return gStr[53];
    if (Sel().NumOfSelPols() > 1)
        return gStr[56];
    if (QOR_polygon_get_animation(SelPol(1)) != 0)
        return gStr[55];
    if (QOR_polygon_get_bitmap_handle(SelPol(1)) == 0)
        return gStr[54];
    return QString();
}

// The transparent colour a polygon shows (red in the lowest byte, then green and blue), -1 for
// none: only a bitmap without an animation over it has one.
int32_t TransparentColour(int32_t polygon) {
    if (QOR_polygon_get_animation(polygon) != 0 || QOR_polygon_get_bitmap_handle(polygon) == 0 ||
        QOR_polygon_get_transparent_index(polygon) == -1)
        return -1;
    int32_t r = 0, g = 0, b = 0;
    QOR_polygon_get_transparent_rgb(polygon, &r, &g, &b);
    return ColorValue(r, g, b);
}

// The transparent colour the panel's colour button shows, -1 none.
const char* const kTransColour = "TransColour";

std::function<void(QWidget*)>& TransparentColorPickerOpener() {
    static std::function<void(QWidget*)> open;
    return open;
}

// The spinner shows the light diminution rounded to its decimals. While it still shows what the
// program put into it, it stands for the exact value it was given, so a release without a change
// never writes the rounded value back.
const char* const kExactValue = "ExactValue";
const char* const kShownValue = "ShownValue";

// Applies the spinner's value to the selected polygons as one undo entry, unless it is the first
// one's already.
void ApplyLightDimu(const char* procedure);

double LightDimuSpinnerValue(const QDoubleSpinBox& spinner) {
    const QVariant exact = spinner.property(kExactValue);
    if (exact.isValid() && spinner.property(kShownValue).toDouble() == spinner.value())
        return exact.toDouble();
    return spinner.value();
}

} // namespace

QString PolFilterName(int32_t code) {
    for (size_t i = 0; i < kFilterCodes.size(); ++i)
        if (kFilterCodes[i] == code)
            return gStr[kFirstFilterName + i];
    return QString();
}

int32_t PolFilterCode(const QString& name) {
    for (size_t i = 0; i < kFilterCodes.size(); ++i)
        if (gStr[kFirstFilterName + i] == name)
            return kFilterCodes[i];
    return 0;
}

void cmbPolFilter_InitialSetup() {
    WithPanel("cmbPolFilter_InitialSetup", [](WorkspacePanel& panel) {
        panel.cmbPolFilter->clear();
        for (size_t i = 0; i < kFilterCodes.size(); ++i)
            panel.cmbPolFilter->addItem(gStr[kFirstFilterName + i]);
        panel.cmbPolFilter->setCurrentText(gStr[kFirstFilterName]);
    });
}

void cmbPolFilter_SetAccordingToSelPol() {
    WithPanel("cmbPolFilter_SetAccordingToSelPol", [](WorkspacePanel& panel) {
        if (Sel().NumOfSelPols() == 0)
            return;
        const QString name = PolFilterName(QOR_polygon_get_translucent(SelPol(1)));
        if (!name.isEmpty())
            panel.cmbPolFilter->setCurrentText(name);
    });
}

void cmbPolFilter_SetGuarded() {
    WithPanel("cmbPolFilter_SetGuarded", [](WorkspacePanel& panel) {
        Guarded(*panel.cmbPolFilter, kDisableChange, [] { cmbPolFilter_SetAccordingToSelPol(); });
    });
}

void chkPolRotated_SetGuarded(bool rotated) {
    WithPanel("chkPolRotated_SetGuarded", [&](WorkspacePanel& panel) {
        Guarded(*panel.chkPolRotated, kDisableClick, [&] { panel.chkPolRotated->setChecked(rotated); });
    });
}

void spnLightDimu_SetValue(double value) {
    WithPanel("spnLightDimu_SetValue", [&](WorkspacePanel& panel) {
        Guarded(*panel.spnLightDimu, kDisableChange, [&] { panel.spnLightDimu->setValue(value); });
        panel.spnLightDimu->setProperty(kExactValue, value);
        panel.spnLightDimu->setProperty(kShownValue, panel.spnLightDimu->value());
    });
}

void PolygonProperties_FollowEngine() {
    WithPanel("PolygonProperties_FollowEngine", [](WorkspacePanel& panel) {
        if (Sel().NumOfSelPols() == 0) {
            chkPolRotated_SetGuarded(false);
            spnLightDimu_SetValue(0);
            Guarded(*panel.cmbPolFilter, kDisableChange,
                    [&] { panel.cmbPolFilter->setCurrentText(gStr[kFirstFilterName]); });
            return;
        }
        const int32_t p = SelPol(1);
        chkPolRotated_SetGuarded(QOR_polygon_is_rotated(p) == 1);
        spnLightDimu_SetValue(QOR_polygon_get_light_diminution(p));
        cmbPolFilter_SetGuarded();
    });
}

void UpdateEditGeomTabBasedOnPolsSelected() {
    WithPanel("UpdateEditGeomTabBasedOnPolsSelected", [](WorkspacePanel& panel) {
        if (Sel().NumOfSelPols() == 0) {
            panel.txtSelPolName->setEnabled(false);
            panel.txtSelPolName->setText(gStr[30]);
            SetButtonFace(*panel.cmdPoltextureTransparentClr);
            panel.cmdPoltextureTransparentClr->setProperty(kTransColour, -1);
            return;
        }
        if (Sel().NumOfSelPols() > 1) {
            panel.txtSelPolName->setEnabled(false);
            panel.txtSelPolName->setText(QString::number(Sel().NumOfSelPols()) + QLatin1Char(' ') + gStr[71]);
            return;
        }
        const int32_t p = SelPol(1);
        panel.txtSelPolName->setEnabled(true);
        panel.txtSelPolName->setText(GetEntityName(p));
        int32_t r = 0, g = 0, b = 0;
        QOR_polygon_get_color(p, &r, &g, &b);
        SetGrpClrColor(ColorValue(r, g, b));
        const int32_t transparent = TransparentColour(p);
        panel.cmdPoltextureTransparentClr->setProperty(kTransColour, transparent);
        if (transparent != -1) {
            panel.chkEditPolTrans->setChecked(true);
            SplitColorValue(transparent, r, g, b);
            SetBackColor(*panel.cmdPoltextureTransparentClr, r, g, b);
        } else {
            SetButtonFace(*panel.cmdPoltextureTransparentClr);
            panel.chkEditPolTrans->setChecked(false);
        }
        chkPolRotated_SetGuarded(QOR_polygon_is_rotated(p) == 1);
        spnLightDimu_SetValue(QOR_polygon_get_light_diminution(p));
        cmbPolFilter_SetGuarded();
    });
}

void ResetPolygonPanel() {
    WithPanel("ResetPolygonPanel", [](WorkspacePanel& panel) {
        {
            const QSignalBlocker block(panel.txtSelPolName);
            panel.txtSelPolName->setEnabled(false);
            panel.txtSelPolName->setText(gStr[30]);
        }
        PropertyTextBox::SetEdited(*panel.txtSelPolName, false);
        chkEditPolTrans_SetGuarded(-1);
        ClearGrpClrColor();
        chkPolRotated_SetGuarded(false);
        spnLightDimu_SetValue(0);
        Guarded(*panel.cmbPolFilter, kDisableChange,
                [&] { panel.cmbPolFilter->setCurrentText(gStr[kFirstFilterName]); });
        panel.updwnSmoothLight->SetTag(kStartSmoothAngle);
        panel.lblSmoothAng->setText(kStartSmoothAngle);
    });
}

void txtSelPolName_Change() {
    Handle("txtSelPolName_Change", [](WorkspacePanel& panel) {
        if (Sel().NumOfSelPols() != 1)
            return;
        PropertyTextBox::SetEdited(*panel.txtSelPolName, true);
    });
}

void txtSelPolName_LostFocus() {
    Handle("txtSelPolName_LostFocus", [](WorkspacePanel& panel) {
        if (Sel().NumOfSelPols() != 1)
            return;
        const QSignalBlocker block(panel.txtSelPolName);
        panel.txtSelPolName->setText(GetEntityName(SelPol(1)));
    });
}

void txtSelPolName_FollowRename(int32_t handle) {
    Handle("txtSelPolName_FollowRename", [handle](WorkspacePanel& panel) {
        if (Sel().NumOfSelPols() != 1 || SelPol(1) != handle)
            return;
        const QSignalBlocker block(panel.txtSelPolName);
        panel.txtSelPolName->setText(GetEntityName(handle));
        PropertyTextBox::SetEdited(*panel.txtSelPolName, false);
    });
}

void txtSelPolName_KeyPress(int32_t keyAscii) {
    Handle("txtSelPolName_KeyPress", [&](WorkspacePanel& panel) {
        if (Sel().NumOfSelPols() != 1 || (keyAscii != 13 && keyAscii != 27))
            return;
        const int32_t p = SelPol(1);
        if (keyAscii == 13) {
            Doc().Rename(EntityPolygon, p, panel.txtSelPolName->text());
            // No undo entry, but the world differs from its file.
            MarkWorldChanged();
        } else {
            const QSignalBlocker block(panel.txtSelPolName);
            panel.txtSelPolName->setText(GetEntityName(p));
        }
        PropertyTextBox::SetEdited(*panel.txtSelPolName, false);
    });
}

void cmdFlipPol_Click() {
    Handle("cmdFlipPol_Click", [](WorkspacePanel&) {
        if (Sel().NumOfSelPols() == 0)
            return;
        auto entry = NewUndoEntry(ActionCode::FlipPols);
        entry->Record<ActionPolsFlip>()->SetPolsFlipped(Sel().SelPolsArray(), Sel().NumOfSelPols());
        PushUndoEntry(std::move(entry));
        FlipPolygons(Sel().SelPolsArray(), Sel().NumOfSelPols());
        // The flipped polygons meet their welded points the other way round.
        Sel().WorldMoved(Selection::Moved::GroupParts);
        UpdateCameras();
    });
}

void chkPolRotated_Click() {
    Handle("chkPolRotated_Click", [](WorkspacePanel& panel) {
        if (Tag(*panel.chkPolRotated) == kDisableClick)
            return;
        const bool checked = panel.chkPolRotated->isChecked();
        auto entry = NewUndoEntry(ActionCode::ChngPolRotatedProp);
        entry->Record<ActionChngPolRotatedProp>()->SetPrevRotatedFlag(!checked);
        entry->Record<ActionChngPolRotatedProp>()->SetSelToCurrSel();
        PushUndoEntry(std::move(entry));
        // Without polygons the box keeps the tick it was given.
        if (Sel().NumOfSelPols() > 0) {
            const double rotated[] = {checked ? 1.0 : 0.0};
            Doc().SetPolygonProperty(Document::PolygonProperty::Rotated, SelectedPolygons(), rotated);
        }
        ValidateGroupPolygons(Sel().SelectedEntity());
        UpdateCameras();
    });
}

void spnLightDimu_MouseUp() {
    ApplyLightDimu("spnLightDimu_MouseUp");
}

void spnLightDimu_ValueTaken() {
    ApplyLightDimu("spnLightDimu_ValueTaken");
}

void spnLightDimu_Refused() {
    Handle("spnLightDimu_Refused", [](WorkspacePanel&) { MsgBox(gStr[117], vbInformation | vbOKOnly); });
}

namespace {

void ApplyLightDimu(const char* procedure) {
    Handle(procedure, [](WorkspacePanel& panel) {
        if (Tag(*panel.spnLightDimu) == kDisableChange || Sel().NumOfSelPols() == 0)
            return;
        auto entry = NewUndoEntry(ActionCode::ChngPolLightDimu);
        entry->Record<ActionChngPolLightDimu>()->SetSelToCurrSel();
        const double before = QOR_polygon_get_light_diminution(SelPol(1));
        entry->Record<ActionChngPolLightDimu>()->SetPrevLightDimu(before);
        const double v = LightDimuSpinnerValue(*panel.spnLightDimu);
        if (v == before)
            return;
        const double values[] = {v};
        Doc().SetPolygonProperty(Document::PolygonProperty::LightDiminution, SelectedPolygons(), values);
        UpdateCameras();
        entry->Record<ActionChngPolLightDimu>()->SetnewLightDimu(v);
        PushUndoEntry(std::move(entry));
    });
}

} // namespace

void cmbPolFilter_Change() {
    Handle("cmbPolFilter_Change", [](WorkspacePanel& panel) {
        if (Tag(*panel.cmbPolFilter) == kDisableChange || Sel().NumOfSelPols() == 0)
            return;
        const int32_t code = PolFilterCode(panel.cmbPolFilter->currentText());
        auto entry = NewUndoEntry(ActionCode::ChngPolTranslucency);
        entry->Record<ActionChngPolTranslucency>()->SetSelToCurrSel();
        entry->Record<ActionChngPolTranslucency>()->SetPrevTranslucency(
            QOR_polygon_get_translucent(SelPol(1)));
        entry->Record<ActionChngPolTranslucency>()->SetnewTranslucency(code);
        PushUndoEntry(std::move(entry));
        const double codes[] = {static_cast<double>(code)};
        Doc().SetPolygonProperty(Document::PolygonProperty::Filter, SelectedPolygons(), codes);
    });
}

void cmbPolFilter_Click() {
    Handle("cmbPolFilter_Click", [](WorkspacePanel&) {
        cmbPolFilter_Change();
        UpdateCameras();
    });
}

void chkEditPolTrans_Click() {
    Handle("chkEditPolTrans_Click", [](WorkspacePanel& panel) {
        if (IgnoreTransClick) {
            IgnoreTransClick = false;
            return;
        }
        if (panel.chkEditPolTrans->isChecked()) {
            panel.cmdPoltextureTransparentClr->setEnabled(true);
            const QString obstacle = TransparencyObstacle();
            if (!obstacle.isEmpty()) {
                MsgBox(obstacle, vbInformation | vbOKOnly);
                panel.cmdPoltextureTransparentClr->setEnabled(false);
                IgnoreTransClick = true;
                panel.chkEditPolTrans->setChecked(false);
            }
        } else {
            panel.cmdPoltextureTransparentClr->setEnabled(false);
        }
        UpdateCameras();
    });
}

void cmdPoltextureTransparentClr_Click() {
    Handle("cmdPoltextureTransparentClr_Click", [](WorkspacePanel& panel) {
        const QString obstacle = TransparencyObstacle();
        if (!obstacle.isEmpty()) {
            MsgBox(obstacle, vbInformation | vbOKOnly);
            return;
        }
        // The picker sets the transparent colour and records its own undo entry.
        if (TransparentColorPickerOpener())
            TransparentColorPickerOpener()(panel.cmdPoltextureTransparentClr->window());
    });
}

void chkEditPolTrans_SetGuarded(int32_t colour) {
    WithPanel("chkEditPolTrans_SetGuarded", [&](WorkspacePanel& panel) {
        const bool ticked = colour != -1;
        panel.cmdPoltextureTransparentClr->setProperty(kTransColour, colour);
        if (ticked) {
            int32_t r = 0, g = 0, b = 0;
            SplitColorValue(colour, r, g, b);
            SetBackColor(*panel.cmdPoltextureTransparentClr, r, g, b);
        } else {
            SetButtonFace(*panel.cmdPoltextureTransparentClr);
        }
        panel.cmdPoltextureTransparentClr->setEnabled(ticked);
        // The guard is cleared by the click it stands for, so it is set only when one follows.
        if (panel.chkEditPolTrans->isChecked() != ticked) {
            IgnoreTransClick = true;
            panel.chkEditPolTrans->setChecked(ticked);
        }
    });
}

void chkEditPolTrans_FollowEngine() {
    WithPanel("chkEditPolTrans_FollowEngine", [](WorkspacePanel& panel) {
        if (Sel().NumOfSelPols() != 1)
            return;
        const int32_t colour = TransparentColour(SelPol(1));
        // The box's tick alone is the user's (it offers the colour button): it stays while the
        // colour shown is the engine's.
        if (panel.cmdPoltextureTransparentClr->property(kTransColour).toInt() != colour)
            chkEditPolTrans_SetGuarded(colour);
    });
}

void SetTransparentColorPickerOpener(std::function<void(QWidget* owner)> open) {
    TransparentColorPickerOpener() = std::move(open);
}

namespace {

// The name box's Enter and Esc, and its loss of focus; the spinner's mouse release.
class PolygonPanelEvents : public QObject {
public:
    PolygonPanelEvents(WorkspacePanel& panel) : QObject(&panel), panel_(panel) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == panel_.txtSelPolName) {
            if (event->type() == QEvent::KeyPress) {
                const int key = static_cast<QKeyEvent*>(event)->key();
                if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                    txtSelPolName_KeyPress(13);
                    return true;
                }
                if (key == Qt::Key_Escape) {
                    txtSelPolName_KeyPress(27);
                    return true;
                }
            } else if (event->type() == QEvent::FocusOut) {
                txtSelPolName_LostFocus();
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            spnLightDimu_MouseUp();
        }
        return false;
    }

private:
    WorkspacePanel& panel_;
};

} // namespace

// ---- Extrude, bevel, detach and smoothing ----------------------------------------------------

namespace {

// Every point of the selected polygons, polygon by polygon.
std::vector<int32_t> SelectedPolygonsPoints() {
    std::vector<int32_t> points;
    for (int32_t i = 1; i <= Sel().NumOfSelPols(); ++i)
        for (int32_t q = QOR_polygon_get_first_point(Sel().SelPolsArray()[static_cast<size_t>(i)]); q != 0;
             q = QOR_point_get_next_point(q))
            points.push_back(q);
    return points;
}

// The open gesture of the spinner pair, from a press to its release.
struct ExtBvlGesture {
    bool open = false;
    int16_t index = 0;
    // An extrusion that built side polygons; a release records only such an extrusion, in the
    // entry made as the gesture began, which gives back the welded-points table it found.
    bool built = false;
    std::shared_ptr<ActionUndoRedo> extrusion;
    Vector3D initialLoc{};
    // An extrusion's moved points as they were before the gesture.
    PointStates extrudedBefore;
    // A bevel's entry, holding what the points were before the gesture.
    std::shared_ptr<ActionUndoRedo> bevel;
};
ExtBvlGesture gGesture;

constexpr double kExtrudeRest = 0.0;
constexpr double kBevelRest = 1.0;

// The spinner back to rest, as the program's own setting, which starts no gesture.
void RestExtBvl(WorkspacePanel& panel, int16_t index) {
    Guarded(*panel.spnExtBvl[index], kDisableChange,
            [&] { panel.spnExtBvl[index]->SetValue(index == 0 ? kExtrudeRest : kBevelRest); });
}

bool SayWhenNoPolygon() {
    if (Sel().NumOfSelPols() != 0)
        return false;
    MsgBox(gStr[39], vbInformation | vbOKOnly);
    return true;
}

void ApplyExtBvl(WorkspacePanel& panel, int16_t index) {
    const double v = panel.spnExtBvl[index]->Value();
    if (index == 0) {
        // 0 too: back to the lifted position.
        MoveExtrudedPts(v);
        Sel().WorldMoved(Selection::Moved::Polygons);
    } else {
        BevelSelPols(v);
        ValidateChangedPolygons();
        Sel().WorldMoved(Selection::Moved::Polygons);
    }
    UpdateCameras();
}

void EndExtBvl(WorkspacePanel& panel, int16_t index) {
    const ExtBvlGesture gesture = gGesture;
    gGesture = {};
    if (index == 0) {
        if (gesture.built) {
            const std::shared_ptr<ActionUndoRedo>& entry = gesture.extrusion;
            entry->Record<ActionExtrude>()->SetMovedPolsArray(Sel().SelPolsArray(), Sel().NumOfSelPols());
            entry->Record<ActionExtrude>()->SetAddedPolsArray(ExtrudedSidePols(), NumExtrudedSidePols(),
                                                              Sel().SelectedEntity());
            entry->Record<ActionExtrude>()->SetInitialLoc(gesture.initialLoc);
            entry->Record<ActionExtrude>()->SetFinalLoc(Sel().SelPolsAvgCenter());
            entry->Record<ActionExtrude>()->SetPointsBefore(gesture.extrudedBefore);
            PushUndoEntry(entry);
        }
        RestExtBvl(panel, 0);
    } else {
        const double amount = std::max(panel.spnExtBvl[1]->Value(), kMinBevelFactor);
        if (gesture.bevel) {
            ActionBevel& record = *gesture.bevel->Record<ActionBevel>();
            record.SetBevelAmount(amount);
            record.SetPointsAfter();
            // Back at the rest value the points may still have changed (side normals, rounding).
            if (amount != kBevelRest || record.Changed())
                PushUndoEntry(gesture.bevel);
        }
        RestExtBvl(panel, 1);
        ResetBevelFactor();
    }
    UpdateCameras();
}

// One arrow step of the extrude spinner: a fiftieth of the group's largest side, in round
// numbers, and never below what the spinner shows; a fixed unit would take hundreds of steps on a
// large group and jump past a small one.
double ExtrudeStep(const DoubleSpinner& spinner) {
    Vector3D size{};
    GetGroupBBoxSize(Sel().SelectedEntity(), size);
    const double largest = std::max({size[0], size[1], size[2]});
    return std::max(RoundStep(largest, 50), std::pow(10.0, -spinner.decimals()));
}

bool BeginExtBvl(WorkspacePanel& panel, int16_t index) {
    gGesture = {};
    if (SayWhenNoPolygon())
        return false;
    if (index == 0) {
        panel.spnExtBvl[0]->setSingleStep(ExtrudeStep(*panel.spnExtBvl[0]));
        Sel().WorldMoved(Selection::Moved::Polygons);
        gGesture.initialLoc = Sel().SelPolsAvgCenter();
        gGesture.extrudedBefore.Read(SelectedPolygonsPoints());
        gGesture.extrusion = NewUndoEntry(ActionCode::Extrude);
        if (!ExtrudeSelPols())
            return false;
        gGesture.built = true;
        Sel().WorldMoved(Selection::Moved::GroupParts);
    } else {
        ResetBevelFactor();
        gGesture.bevel = NewUndoEntry(ActionCode::Bevel);
        gGesture.bevel->Record<ActionBevel>()->SetPointsBefore(Sel().SelectedEntity(), BevelledPoints());
        panel.spnExtBvl[1]->setSingleStep(0.01);
    }
    gGesture.open = true;
    gGesture.index = index;
    return true;
}

} // namespace

bool updwnExtBvl_MouseDown(int16_t index) {
    bool began = false;
    Handle("updwnExtBvl_MouseDown", [&](WorkspacePanel& panel) { began = BeginExtBvl(panel, index); });
    return began;
}

void updwnExtBvl_Change(int16_t index) {
    Handle("updwnExtBvl_Change", [&](WorkspacePanel& panel) {
        if (Tag(*panel.spnExtBvl[index]) == kDisableChange)
            return;
        if (gGesture.open) {
            if (gGesture.index == index)
                ApplyExtBvl(panel, index);
            return;
        }
        // A change without a press: the whole gesture at once.
        if (!BeginExtBvl(panel, index)) {
            RestExtBvl(panel, index);
            return;
        }
        ApplyExtBvl(panel, index);
        EndExtBvl(panel, index);
    });
}

void updwnExtBvl_MouseUp(int16_t index) {
    Handle("updwnExtBvl_MouseUp", [&](WorkspacePanel& panel) {
        if (!gGesture.open || gGesture.index != index)
            return;
        EndExtBvl(panel, index);
    });
}

void cmdDetachPols_Click() {
    Handle("cmdDetachPols_Click", [](WorkspacePanel&) { DetachSelPols(); });
}

void updwnSmoothLight_Change() {
    Handle("updwnSmoothLight_Change", [](WorkspacePanel& panel) {
        UpDownCounter& updown = *panel.updwnSmoothLight;
        const int32_t v = updown.Value();
        if (v == 0)
            return;
        double angle = updown.Tag().toDouble();
        if (GetAsyncKeyState(vkShift) < 0)
            angle += 2.0 * v;
        else if (GetAsyncKeyState(vkMenu) < 0)
            angle += v / 2.0;
        else
            angle += v;
        angle = std::clamp(angle, 0.0, 180.0);
        updown.SetTag(QString::number(angle));
        panel.lblSmoothAng->setText(updown.Tag());
        updown.SetValue(0);
    });
}

void cmdSmoothLight_Click() {
    Handle("cmdSmoothLight_Click", [](WorkspacePanel& panel) {
        if (SayWhenNoPolygon())
            return;
        SmoothLightSelPols(Sel().SelPolsArray(), Sel().NumOfSelPols(), panel.lblSmoothAng->text().toDouble());
        // No undo entry, but the world differs from its file.
        MarkWorldChanged();
        UpdateCameras();
    });
}

void cmdSmoothClearAll_Click() {
    Handle("cmdSmoothClearAll_Click", [](WorkspacePanel&) {
        if (SayWhenNoPolygon())
            return;
        ClearSmoothLightSelPols(Sel().SelPolsArray(), Sel().NumOfSelPols());
        MarkWorldChanged();
        UpdateCameras();
    });
}

void tlbrCut_ButtonClick() {
    ReportFailuresOf(kForm, "tlbrCut_ButtonClick", [] {
        // Pressed or released, the cut starts from the Select tool; the pressed state is the bar's.
        SetToolMode(0);
        picWinSetMousePtr(QStringLiteral("Select"));
    });
}

namespace {

// Presses and releases on the extrude and bevel spinners' arrows. A press that begins no
// gesture does not reach the spinner, so it does not step either.
class ExtBvlEvents : public QObject {
public:
    ExtBvlEvents(WorkspacePanel& panel) : QObject(&panel), panel_(panel) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        for (int16_t i = 0; i < 2; ++i) {
            if (watched != panel_.spnExtBvl[i])
                continue;
            if (event->type() == QEvent::MouseButtonPress &&
                static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                return !updwnExtBvl_MouseDown(i);
            if (event->type() == QEvent::MouseButtonRelease &&
                static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                updwnExtBvl_MouseUp(i);
        }
        return false;
    }

private:
    WorkspacePanel& panel_;
};

void ConnectModellingControls(WorkspacePanel& panel) {
    auto* events = new ExtBvlEvents(panel);
    for (int16_t i = 0; i < 2; ++i) {
        panel.spnExtBvl[i]->installEventFilter(events);
        QObject::connect(panel.spnExtBvl[i], &DoubleSpinner::Changed, &panel, [i] { updwnExtBvl_Change(i); });
    }
    QObject::connect(panel.cmdDetachPols, &QPushButton::clicked, &panel, [] { cmdDetachPols_Click(); });
    QObject::connect(panel.updwnSmoothLight, &UpDownCounter::Change, &panel,
                     [] { updwnSmoothLight_Change(); });
    QObject::connect(panel.cmdSmoothLight, &QPushButton::clicked, &panel, [] { cmdSmoothLight_Click(); });
    QObject::connect(panel.cmdSmoothClearAll, &QPushButton::clicked, &panel,
                     [] { cmdSmoothClearAll_Click(); });
}

// The cut tool's two-state button, above the Delete button.
void BuildCutToolBar(WorkspacePanel& panel) {
    auto* bar = new QToolBar(panel.frmEditGeomPol);
    bar->setObjectName(QStringLiteral("tlbrCut"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* cut = bar->addAction(QStringLiteral(" Cut    "));
    cut->setCheckable(true);
    // A text-only tool button in a tool bar is drawn flat, like a label: this one is drawn as
    // the button it is, raised while off and sunken while on.
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(cut)))
        button->setAutoRaise(false);
    QObject::connect(cut, &QAction::triggered, &panel, [] { tlbrCut_ButtonClick(); });
    if (auto* column = qobject_cast<QBoxLayout*>(panel.frmEditGeomPol->layout()))
        column->insertWidget(std::max(0, column->indexOf(panel.cmdDeletePol)), bar);
}

} // namespace

void ConnectPolygonPanel(WorkspacePanel& panel) {
    ConnectModellingControls(panel);
    BuildCutToolBar(panel);
    auto* events = new PolygonPanelEvents(panel);
    panel.txtSelPolName->installEventFilter(events);
    // A release anywhere on the spinner, its text included, applies its value.
    panel.spnLightDimu->installEventFilter(events);
    if (QLineEdit* text = panel.spnLightDimu->findChild<QLineEdit*>())
        text->installEventFilter(events);
    // A typed value is taken on Enter or on leaving the box; one beyond its range is refused.
    QObject::connect(panel.spnLightDimu, &QAbstractSpinBox::editingFinished, &panel,
                     [] { spnLightDimu_ValueTaken(); });
    QObject::connect(panel.spnLightDimu, &DoubleSpinner::Refused, &panel, [] { spnLightDimu_Refused(); });
    QObject::connect(panel.txtSelPolName, &QLineEdit::textEdited, &panel, [] { txtSelPolName_Change(); });
    QObject::connect(panel.cmdFlipPol, &QPushButton::clicked, &panel, [] { cmdFlipPol_Click(); });
    // A value set from code runs the click handling too, as the rotated box's guard expects.
    QObject::connect(panel.chkPolRotated, &QCheckBox::toggled, &panel, [] { chkPolRotated_Click(); });
    QObject::connect(panel.chkEditPolTrans, &QCheckBox::toggled, &panel, [] { chkEditPolTrans_Click(); });
    QObject::connect(panel.cmbPolFilter, &QComboBox::activated, &panel, [] { cmbPolFilter_Click(); });
    QObject::connect(panel.cmdPoltextureTransparentClr, &QPushButton::clicked, &panel,
                     [] { cmdPoltextureTransparentClr_Click(); });
}
