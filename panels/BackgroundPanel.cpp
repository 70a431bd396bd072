/*
 * Shows the selected background's values in edit boxes and writes the accepted ones to the engine.
 * An Enter handler writes first and then runs the matching leave handler, which reads the value
 * back, so the box ends up with what is stored and not with what was typed. Setting a box's text
 * raises textChanged, which can mark the box as edited, so the leave handlers clear that mark
 * last. The four number boxes share one pair of handlers, told apart by a Field that indexes
 * kFields and selects the box in NumberBox.
 */
#include "panels/BackgroundPanel.h"

#include "app/ErrorHandling.h"
#include "app/Globals.h"
#include "app/MsgBox.h"
#include "app/NamedWidget.h"
#include "app/PictureRefusal.h"
#include "engine/Qor.h"
#include "entities/EntityHost.h"
#include "panels/PropertyTextBox.h"
#include "panels/WorkspacePanel.h"
#include "scene/BitmapHelpers.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/SelectionState.h"
#include "transform/TransformNumbers.h"
#include "undo/WorldChanged.h"
#include "viewport/ViewportServices.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kForm = QStringLiteral("Form1");

// What each number box shows and writes.
struct NumberField {
    // The procedure names handed to ReportFailuresOf, so that the shared handlers still report
    // under the box they served.
    const char* keyPress;
    const char* lostFocus;
    // Both take the background's handle. The number the setter returns is not looked at, because
    // the value is read back afterwards.
    double (*read)(int32_t);
    int32_t (*write)(int32_t, double);
};

// Indexed by Field, so the rows have to keep the enum's order: Bottom, BottomIntensity, Distance,
// IntensityStep. A row out of place would send one box's number through another's setter.
constexpr NumberField kFields[BackgroundPanel::FieldCount] = {
    {"txtBkgBottom_KeyPress", "txtBkgBottom_LostFocus", QOR_background_get_bottom, QOR_background_set_bottom},
    {"txtBkgBottomInt_KeyPress", "txtBkgBottomInt_LostFocus", QOR_background_get_bottom_intensity,
     QOR_background_set_bottom_intensity},
    {"txtBkgDist_KeyPress", "txtBkgDist_LostFocus", QOR_background_get_distance, QOR_background_set_distance},
    {"txtBkgIntStp_KeyPress", "txtBkgIntStp_LostFocus", QOR_background_get_intensity_step,
     QOR_background_set_intensity_step},
};

// A row of a label and its box.
void AddRow(QGridLayout& grid, QWidget* parent, int labelIndex, QLineEdit* box) {
    // QGridLayout counts one row even while it is empty, so the first pair goes into row 1 and the
    // next into row 2.
    const int row = grid.rowCount();
    grid.addWidget(Named<QLabel>(parent, Indexed("label23", labelIndex)), row, 0);
    grid.addWidget(box, row, 1);
}

} // namespace

// The panel is a child of the frame and is destroyed with it. The boxes have to exist before the
// wiring at the end, because the loop there dereferences what NumberBox returns.
BackgroundPanel::BackgroundPanel(QFrame& frame) : QObject(&frame) {
    setObjectName(QStringLiteral("BackgroundPanel"));
    // The frame keeps the height of its controls; the tab's free space stays below it.
    frame.setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* column = new QVBoxLayout(&frame);
    column->setContentsMargins(6, 6, 6, 6);

    txtBkgName = Named<QLineEdit>(&frame, QStringLiteral("txtBkgName"));
    column->addWidget(txtBkgName);

    auto* mapRow = new QHBoxLayout;
    cmbBkgMap = Named<QPushButton>(&frame, QStringLiteral("cmbBkgMap"));
    txtBkgMap = Named<QLineEdit>(&frame, QStringLiteral("txtBkgMap"));
    // It shows the bitmap; the button is the way to change it.
    txtBkgMap->setReadOnly(true);
    mapRow->addWidget(cmbBkgMap);
    mapRow->addWidget(txtBkgMap, 1);
    column->addLayout(mapRow);

    txtBkgDist = Named<QLineEdit>(&frame, QStringLiteral("txtBkgDist"));
    txtBkgIntStp = Named<QLineEdit>(&frame, QStringLiteral("txtBkgIntStp"));
    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    AddRow(*grid, &frame, 33, txtBkgDist);
    AddRow(*grid, &frame, 36, txtBkgIntStp);
    column->addLayout(grid);

    // The bottom and its intensity in a frame of their own.
    auto* bottom = Named<QFrame>(&frame, QStringLiteral("frmBkgBottom"));
    bottom->setFrameShape(QFrame::StyledPanel);
    auto* bottomGrid = new QGridLayout(bottom);
    bottomGrid->setColumnStretch(1, 1);
    txtBkgBottom = Named<QLineEdit>(bottom, QStringLiteral("txtBkgBottom"));
    txtBkgBottomInt = Named<QLineEdit>(bottom, QStringLiteral("txtBkgBottomInt"));
    AddRow(*bottomGrid, bottom, 34, txtBkgBottom);
    AddRow(*bottomGrid, bottom, 35, txtBkgBottomInt);
    column->addWidget(bottom);

    new PropertyTextBox(
        *txtBkgName,
        [this](int32_t key) {
            ReportFailuresOf(kForm, "txtBkgName_KeyPress", [&] { txtBkgName_KeyPress(key); });
        },
        [this] { ReportFailuresOf(kForm, "txtBkgName_LostFocus", [this] { txtBkgName_LostFocus(); }); });
    for (int f = 0; f < FieldCount; ++f) {
        // Copied into the handlers by value, since they run long after the loop has ended.
        const auto field = static_cast<Field>(f);
        new PropertyTextBox(
            *NumberBox(field),
            [this, field](int32_t key) {
                ReportFailuresOf(kForm, kFields[field].keyPress, [&] { txtBkgNumber_KeyPress(field, key); });
            },
            [this, field] {
                ReportFailuresOf(kForm, kFields[field].lostFocus, [&] { txtBkgNumber_LostFocus(field); });
            });
    }
    // textChanged fires for setText as well as for typing, so fills and leave handlers pass
    // through txtBkg_Change too. The bitmap box is left out: it is read-only and has nothing to
    // apply.
    for (QLineEdit* box : {txtBkgName, txtBkgBottom, txtBkgBottomInt, txtBkgDist, txtBkgIntStp})
        connect(box, &QLineEdit::textChanged, this, [this, box] { txtBkg_Change(*box); });
    connect(cmbBkgMap, &QPushButton::clicked, this,
            [this] { ReportFailuresOf(kForm, "cmbBkgMap_Click", [this] { cmbBkgMap_Click(); }); });
}

QLineEdit* BackgroundPanel::NumberBox(Field field) const {
    switch (field) {
    case Bottom:
        return txtBkgBottom;
    case BottomIntensity:
        return txtBkgBottomInt;
    case Distance:
        return txtBkgDist;
    default:
        return txtBkgIntStp;
    }
}

void BackgroundPanel::Fill() {
    TraceFailuresOf(kForm, "SetBackGndFrame", [this] {
        if (Sel().SelectedEntityType() != EntityBackground)
            return;
        txtBkgName->setText(GetEntityName(Sel().SelectedEntity()));
        // The numbers are read through the same table rows the Enter handler writes with, so a box
        // shows and sets the same property.
        for (int f = 0; f < FieldCount; ++f)
            NumberBox(static_cast<Field>(f))->setText(NumberText(kFields[f].read(Sel().SelectedEntity())));
        // The file the picture was read from, as a choice shows it: two pictures of one name
        // ("stone.jpg", "stone.bmp") read apart; a picture the engine made shows its name.
        const int32_t bitmap = QOR_background_get_bitmap(Sel().SelectedEntity());
        const QString file = BitmapFile(bitmap);
        const QString shown = file.isEmpty() ? GetEntityName(bitmap) : QDir::toNativeSeparators(file);
        txtBkgMap->setText(shown);
        txtBkgMap->setToolTip(shown);
    });
}

void BackgroundPanel::txtBkg_Change(QLineEdit& box) {
    if (!FillingBackGndFrame)
        PropertyTextBox::SetEdited(box, true);
}

// A text that does not read as a number writes nothing, but the leave handler still runs: with 5
// stored, typing "abc" and pressing Enter shows 5 again.
void BackgroundPanel::txtBkgNumber_KeyPress(Field field, int32_t keyAscii) {
    if (keyAscii != 13)
        return;
    if (const std::optional<double> value = NumberValue(NumberBox(field)->text())) {
        kFields[field].write(Sel().SelectedEntity(), *value);
        // No undo entry, but the world differs from its file.
        MarkWorldChanged();
    }
    txtBkgNumber_LostFocus(field);
    UpdateCameras();
}

void BackgroundPanel::txtBkgNumber_LostFocus(Field field) {
    QLineEdit& box = *NumberBox(field);
    // This can mark the box as edited through textChanged, so the mark is cleared after it. In the
    // other order the box could stay in italics while showing the stored number.
    box.setText(NumberText(kFields[field].read(Sel().SelectedEntity())));
    PropertyTextBox::SetEdited(box, false);
}

void BackgroundPanel::txtBkgName_KeyPress(int32_t keyAscii) {
    if (keyAscii != 13)
        return;
    // The typed name has to be handed over before txtBkgName_LostFocus overwrites the box with the
    // stored one.
    Doc().Rename(EntityBackground, Sel().SelectedEntity(), txtBkgName->text());
    // The renamed node goes to the end of the folder.
    const int32_t renamed[] = {Sel().SelectedEntity()};
    Doc().PutLastInFolder(EntityBackground, renamed);
    MarkWorldChanged();
    txtBkgName_LostFocus();
    UpdateCameras();
}

void BackgroundPanel::txtBkgName_LostFocus() {
    txtBkgName->setText(GetEntityName(Sel().SelectedEntity()));
    PropertyTextBox::SetEdited(*txtBkgName, false);
}

void BackgroundPanel::cmbBkgMap_Click() {
    EntityHost* host = GetEntityHost();
    if (!host)
        return;
    const QString path = host->GetOpenedBitmapFile(false);
    // An empty path ends the click with nothing loaded or changed.
    if (path.isEmpty())
        return;
    // A picture that cannot be loaded is named with why; the background keeps what it showed.
    const int32_t bitmap = QOR_bitmap_load(QFile::encodeName(path).constData(), -1);
    // Only a handle other than 0 goes further, so a failed load does not mark the world as
    // changed.
    if (bitmap == 0) {
        MsgBox(PictureNotLoaded(path), vbOKOnly | vbInformation);
        return;
    }
    txtBkgMap->setText(path);
    txtBkgMap->setToolTip(path);
    QOR_background_set_bitmap(Sel().SelectedEntity(), bitmap);
    MarkWorldChanged();
    UpdateCameras();
}

// Does nothing while there is no current workspace panel or its background panel has not been
// built.
void SetBackGndFrame() {
    if (WorkspacePanel* panel = CurrentWorkspacePanel(); panel && panel->backgroundPanel)
        panel->backgroundPanel->Fill();
}
