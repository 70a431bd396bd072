/*
 * Runs the buttons for the selected group: colour, triangulation, polygon reduction and the chase
 * dialog. The colour button carries its colour twice, as a style sheet for the eye and as the
 * BackColor property that GrpClrColor reads to start the colour dialog. Colouring goes through an
 * undo entry that is pushed only once the fills are set. Reduction gets its copy from a dialog or
 * a responder, puts the engine's render settings back and then replaces the group if there is a
 * copy.
 */
#include "panels/GroupPanel.h"

#include "app/ColorDialog.h"
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "engine/Qor.h"
#include "entities/ReplaceGroup.h"
#include "panels/WorkspacePanel.h"
#include "panels/formCamChaseParams.h"
#include "panels/formSurfaceSimplification.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "undo/ActionApplyTextureToGrp.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "viewport/PointMarkers.h"
#include "viewport/ViewportAccess.h"
#include "viewport/ViewportServices.h"
#include "viewport/picWindow.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVariant>

namespace {

const QString kForm = QStringLiteral("Form1");
constexpr int32_t kColourFill = 2;
const char* const kBackColor = "BackColor";

// Gives null without a current workspace panel; the dialogs opened with it then have no parent.
QWidget* MainWindow() {
    WorkspacePanel* panel = CurrentWorkspacePanel();
    return panel ? panel->tabWorkspace().window() : nullptr;
}

QPushButton* Button(QWidget* parent, const char* name) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// The selected polygons get the colour in the "Polygon" sub-mode while there are any.
bool ColoursSelectedPolygons() {
    WorkspacePanel* panel = CurrentWorkspacePanel();
    // The sub-mode is recognised by the text the combo box shows, so its item and gStr[10] have to
    // hold the same string.
    return panel && panel->cmbObjEditGeom->currentText() == gStr[10] && Sel().NumOfSelPols() != 0;
}

} // namespace

void SetGrpClrColor(int32_t colour) {
    WorkspacePanel* panel = CurrentWorkspacePanel();
    if (!panel)
        return;
    int32_t r = 0, g = 0, b = 0;
    SplitColorValue(colour, r, g, b);
    panel->cmdGrpClr->setStyleSheet(
        QStringLiteral("background-color: rgb(%1, %2, %3);").arg(r).arg(g).arg(b));
    // Has to change together with the style sheet, because GrpClrColor reads this property and not
    // the style.
    panel->cmdGrpClr->setProperty(kBackColor, colour);
}

void ClearGrpClrColor() {
    WorkspacePanel* panel = CurrentWorkspacePanel();
    if (!panel)
        return;
    panel->cmdGrpClr->setStyleSheet(QString());
    // An invalid QVariant removes a dynamic property, so GrpClrColor gives 0 afterwards.
    panel->cmdGrpClr->setProperty(kBackColor, QVariant());
}

// Gives 0 both without a colour and for a stored colour of 0, so callers cannot tell the two
// apart.
int32_t GrpClrColor() {
    const WorkspacePanel* panel = CurrentWorkspacePanel();
    return panel ? panel->cmdGrpClr->property(kBackColor).toInt() : 0;
}

void cmdGrpClr_Click() {
    ReportFailuresOf(kForm, "cmdGrpClr_Click", [] {
        auto entry = NewUndoEntry(ActionCode::ApplyTexture);
        ActionApplyTextureToGrp& record = *entry->Record<ActionApplyTextureToGrp>();
        record.SetNewFillType(kColourFill);
        const int32_t chosen = GetSelectedColor(MainWindow(), GrpClrColor());
        // -1 means no colour was chosen. Leaving here drops the entry unpushed, so the undo stack
        // stays as it was.
        if (chosen == -1 || Sel().SelectedEntityType() != EntityGroup)
            return;
        int32_t r = 0, g = 0, b = 0;
        SplitColorValue(chosen, r, g, b);
        // The selected polygons in the "Polygon" sub-mode, else the whole group.
        record.SetSelToCurrSel(!ColoursSelectedPolygons());
        record.SetNewColor({static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)});
        const Document::PolygonFill fill{chosen};
        // The record has been told above what it covers, so its Polygons() gives the same polygons
        // for the fill as for the undo entry. The one fill serves the whole list.
        Doc().SetPolygonFills(record.Polygons(), {&fill, 1});
        UpdateCameras();
        PushUndoEntry(std::move(entry));
    });
}

// The selected polygons start at slot 1, and ColoursSelectedPolygons has made sure there is at
// least one before that slot is read.
void GrpClrColor_FollowEngine() {
    if (!CurrentWorkspacePanel() || Sel().SelectedEntityType() != EntityGroup)
        return;
    // The button shows the colour of the polygon it would colour first, as the selection shows it.
    const int32_t polygon = ColoursSelectedPolygons() ? Sel().SelPolsArray()[1]
                                                      : QOR_group_get_first_polygon(Sel().SelectedEntity());
    // A group without polygons has no colour to show, so the button keeps the one it had.
    if (polygon == 0)
        return;
    int32_t r = 0, g = 0, b = 0;
    QOR_polygon_get_color(polygon, &r, &g, &b);
    SetGrpClrColor(ColorValue(r, g, b));
}

void cmdTriangulate_Click() {
    ReportFailuresOf(kForm, "cmdTriangulate_Click", [] { TriangulateSelectedGroup(); });
}

void cmdReducePols_Click() {
    ReportFailuresOf(kForm, "cmdReducePols_Click", [] {
        if (!SelectedGroupCanBeReplaced())
            return;
        // When the responder has answered, no dialog opens. Either way the outcome is read from
        // SimplificationResult() below.
        if (!formSurfaceSimplification::AnswerByResponder(Sel().SelectedEntity())) {
            formSurfaceSimplification dialog(MainWindow());
            dialog.Grp = Sel().SelectedEntity();
            dialog.ShowModal();
        }
        // The dialog's preview changes what the engine renders and how: the views draw all the
        // engine's groups again, the markers of cameras and lights outside the world's root too.
        QOR_engine_use_3D_accelerator_card(Card3DButtonPressed() ? 1 : 0);
        QOR_engine_set_group_to_render(0);
        // Read only after the engine's settings are back, so they are restored whether or not
        // there is a copy. A result of 0 leaves the group as it is.
        const int32_t copy = SimplificationResult();
        if (copy == 0) {
            // The views draw the whole world again, from their own cameras.
            UpdateCameras();
            return;
        }
        ReplaceSelectedGroupByReducedCopy(copy);
        if (picWindow* view = View(PicBoxFocused))
            view->setFocus();
        UpdateCameras();
    });
}

void cmdEditGeomChase_Click() {
    ReportFailuresOf(kForm, "cmdEditGeomChase_Click", [] { formCamChaseParams::ShowModal(MainWindow()); });
}

// Expects frmEditGeom and cmdGrpClr to exist already; the other three buttons are made here,
// before they are connected. The click handlers do not keep this panel but work on the current
// one, and with the panel as context the connections end when it is destroyed.
void ConnectGroupPanel(WorkspacePanel& panel, QBoxLayout& frame) {
    QWidget* parent = panel.frmEditGeom;
    panel.cmdEditGeomChase = Button(parent, "cmdEditGeomChase");
    panel.cmdEditGeomChase->setText(QStringLiteral("Edit Chase"));
    panel.cmdTriangulate = Button(parent, "cmdTriangulate");
    panel.cmdTriangulate->setText(QStringLiteral("Triangulate"));
    panel.cmdReducePols = Button(parent, "cmdReducePols");
    panel.cmdReducePols->setText(QStringLiteral("Reduce Polys"));
    auto* replaceRow = new QHBoxLayout;
    replaceRow->addWidget(panel.cmdTriangulate);
    replaceRow->addWidget(panel.cmdReducePols);
    frame.addWidget(panel.cmdEditGeomChase);
    // The row has no parent until it is added here; from then on the frame's layout owns it.
    frame.addLayout(replaceRow);

    QObject::connect(panel.cmdGrpClr, &QPushButton::clicked, &panel, [] { cmdGrpClr_Click(); });
    QObject::connect(panel.cmdEditGeomChase, &QPushButton::clicked, &panel, [] { cmdEditGeomChase_Click(); });
    QObject::connect(panel.cmdTriangulate, &QPushButton::clicked, &panel, [] { cmdTriangulate_Click(); });
    QObject::connect(panel.cmdReducePols, &QPushButton::clicked, &panel, [] { cmdReducePols_Click(); });
}
