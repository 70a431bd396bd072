#include "modelling/formDisplace.h"

#include "app/Captions.h"
#include "app/ErrorHandling.h"
#include "app/Globals.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/UpDownCounter.h"
#include "engine/Qor.h"
#include "math/Maths.h"
#include "modelling/ModellingDialogHost.h"
#include "scene/BoundingBox.h"
#include "scene/Document.h"
#include "scene/EngineBitmaps.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/SceneHub.h"
#include "scene/SelectionState.h"
#include "scene/WeldedPoints.h"
#include "undo/GroupReplacement.h"
#include "undo/LoadedTextures.h"

#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

const QString kObject = QStringLiteral("formDisplace");
// The arrows' first step is a thousandth of the group's largest side, in round numbers, and
// grows by half with every step after it: a fixed millionth would show nothing for dozens of
// steps on a group of hundreds of units.
double FirstStrengthStep(int32_t group) {
    Vector3D size{};
    GetGroupBBoxSize(group, size);
    return RoundStep(std::max({size[0], size[1], size[2]}), 1000);
}
// Groups from this many polygons up show the busy cursor while they are displaced.
constexpr int32_t kBusyPolygons = 2000;

// The last text the strength box accepted, kept from one opening to the next.
QString& LastValidStrength() {
    static QString text;
    return text;
}

// Where a coordinate lies between minimum and minimum + size, 0 to 1; a box without extent
// there maps everything to 0.
double MapFraction(double value, double minimum, double size) {
    return size > 0 ? (value - minimum) / size : 0.0;
}

// The pixel column or row for a fraction of count, to the nearest (halves to even) and kept
// within 0 to count - 1.
int32_t PixelAt(double fraction, int32_t count) {
    const double scaled = std::nearbyint(fraction * count);
    if (!(scaled <= count - 1))
        return std::max(count - 1, 0);
    if (scaled < 0)
        return 0;
    return static_cast<int32_t>(scaled);
}

} // namespace

formDisplace::formDisplace(QWidget* owner) : ToolDialog(owner) {
    setObjectName(kObject);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* frame2 = new QGroupBox(this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    auto* dirRow = new QHBoxLayout(frame2);
    for (int i = 0; i < 3; ++i) {
        opnDir_[i] = new QRadioButton(frame2);
        opnDir_[i]->setObjectName(Indexed("opnDir", i));
        dirRow->addWidget(opnDir_[i]);
        connect(opnDir_[i], &QRadioButton::clicked, this, [this] { opnDir_Click(); });
    }
    opnDir_[2]->setChecked(true);
    layout->addWidget(frame2);

    auto* frame1 = new QGroupBox(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(frame1);
    auto* label2 = new QLabel(frame1);
    label2->setObjectName(QStringLiteral("Label2"));
    cmdBitmap_ = new QPushButton(frame1);
    cmdBitmap_->setObjectName(QStringLiteral("cmdBitmap"));
    // Enter belongs to the strength box.
    cmdBitmap_->setAutoDefault(false);
    auto* label1 = new QLabel(frame1);
    label1->setObjectName(QStringLiteral("Label1"));
    txtStrength_ = new QLineEdit(QStringLiteral("0.0"), frame1);
    txtStrength_->setObjectName(QStringLiteral("txtStrength"));
    txtStrength_->setEnabled(false);
    txtStrength_->installEventFilter(this);
    updwnStrength_ = new UpDownCounter(frame1);
    updwnStrength_->setObjectName(QStringLiteral("updwnStrength"));
    updwnStrength_->SetRange(-1, 1);
    updwnStrength_->SetIncrement(1);
    updwnStrength_->setEnabled(false);
    updwnStrength_->UpButton()->installEventFilter(this);
    updwnStrength_->DownButton()->installEventFilter(this);
    grid->addWidget(label2, 0, 0);
    grid->addWidget(cmdBitmap_, 0, 1, 1, 2);
    grid->addWidget(label1, 1, 0);
    grid->addWidget(txtStrength_, 1, 1);
    grid->addWidget(updwnStrength_, 1, 2);
    layout->addWidget(frame1);

    connect(cmdBitmap_, &QPushButton::clicked, this, [this] { cmdBitmap_Click(); });
    connect(txtStrength_, &QLineEdit::returnPressed, this, [this] { txtStrength_LostFocus(); });
    connect(updwnStrength_, &UpDownCounter::Change, this, [this] { updwnStrength_Change(); });

    ReportFailuresOf(kObject, "Form_Load", [this] { Form_Load(); });
}

void formDisplace::ShowModal(QWidget* owner) {
    formDisplace dialog(owner);
    dialog.exec();
}

void formDisplace::Form_Load() {
    SetCaptions_formDisplace(this);
    if (Sel().SelectedEntityType() != EntityGroup || Sel().SelectedEntity() == 0)
        return;
    displaceBitmap_ = 0;
    updwnStrength_->SetTag(QStringLiteral("0"));
    displacedGrp_ = 0;
    // Read before it leaves the world: closing or Undo puts it back under its father, hidden again
    // if it was hidden.
    source_ = ReplacedGroupOf(Sel().SelectedEntity());
    firstStrengthStep_ = FirstStrengthStep(source_.group);
    strengthStep_ = firstStrengthStep_;
    const int32_t source[] = {source_.group};
    Doc().RemoveGroups(source);
    loaded_ = true;
}

double formDisplace::Strength() const {
    return FiniteNumericValue(updwnStrength_->Tag()).value_or(0.0);
}

void formDisplace::SetStrengthControlsEnabled(bool enabled) {
    txtStrength_->setEnabled(enabled);
    updwnStrength_->setEnabled(enabled);
}

void formDisplace::cmdBitmap_Click() {
    ReportFailuresOf(kObject, "cmdBitmap_Click", [this] {
        const QString path = RequireModellingDialogHost().GetOpenedBitmapFile();
        if (path.isEmpty())
            return;
        const bool inWorld = BitmapInWorld(QOR_bitmap_get_handle(path.toLocal8Bit().constData(), -1));
        displaceBitmap_ = QOR_bitmap_load(path.toLocal8Bit().constData(), -1);
        if (displaceBitmap_ != 0 && !inWorld)
            loadedHere_.AddBitmap(displaceBitmap_);
        if (displaceBitmap_ == 0) {
            MsgBox(gStr[109], vbOKOnly | vbInformation, gStr[88]);
            cmdBitmap_->setText(gStr[30]);
            SetStrengthControlsEnabled(false);
            return;
        }
        SetStrengthControlsEnabled(true);
        cmdBitmap_->setText(QFileInfo(path).fileName());
        Displace();
    });
}

void formDisplace::txtStrength_LostFocus() {
    ReportFailuresOf(kObject, "txtStrength_LostFocus", [this] {
        if (FiniteNumericValue(txtStrength_->text())) {
            updwnStrength_->SetTag(txtStrength_->text());
            Displace();
        } else {
            // Before any text was accepted the strength stays what it was when the dialog opened.
            const QString restored =
                LastValidStrength().isEmpty() ? QStringLiteral("0") : LastValidStrength();
            txtStrength_->setText(restored);
            updwnStrength_->SetTag(restored);
        }
        LastValidStrength() = txtStrength_->text();
    });
}

void formDisplace::updwnStrength_Change() {
    ReportFailuresOf(kObject, "updwnStrength_Change", [this] {
        const int32_t v = updwnStrength_->Value();
        if (v == 0)
            return;
        const double strength = v * strengthStep_ + Strength();
        updwnStrength_->SetTag(QString::number(strength, 'g', 15));
        strengthStep_ *= 1.5;
        txtStrength_->setText(updwnStrength_->Tag());
        updwnStrength_->SetValue(0);
        Displace();
    });
}

void formDisplace::updwnStrength_MouseUp() {
    strengthStep_ = firstStrengthStep_;
}

void formDisplace::opnDir_Click() {
    ReportFailuresOf(kObject, "opnDir_Click", [this] { Displace(); });
}

bool formDisplace::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == updwnStrength_->UpButton() || watched == updwnStrength_->DownButton())) {
        // After the button has seen the release (and made its last click), the step starts over.
        Later([this] { updwnStrength_MouseUp(); });
    } else if (event->type() == QEvent::FocusOut && watched == txtStrength_) {
        txtStrength_LostFocus();
    }
    return QDialog::eventFilter(watched, event);
}

void formDisplace::Displace() {
    TraceFailuresOf(kObject, "Displace", [this] {
        const double strength = Strength();
        if (strength == 0 || displaceBitmap_ == 0 || !loaded_ || Unloaded())
            return;
        const ModellingBusyCursor busy(QOR_group_get_number_of_polygons(source_.group) >= kBusyPolygons);
        if (displacedGrp_ != 0) {
            // The earlier copy leaves the world, and its node the tree, before it goes for good.
            const int32_t earlier[] = {displacedGrp_};
            Doc().RemoveGroups(earlier);
            QOR_group_delete_members(displacedGrp_);
            displacedGrp_ = 0;
        }
        QOR_group_disable(source_.group, 0);
        const int32_t copy = QOR_group_create_copy_made_of_triangles(source_.group);
        QOR_group_disable(source_.group, 1);
        if (copy == 0)
            return;
        displacedGrp_ = copy;

        const int32_t width = EngineBitmaps::GetWidth(displaceBitmap_);
        const int32_t height = EngineBitmaps::GetHeight(displaceBitmap_);
        // The copy's welded positions, in a list of the dialog's own: the welded-points table
        // stays the edited group's.
        std::vector<WeldedPoints> positions;
        BuildGroupWeldedPointsInto(copy, positions);
        double box[6] = {};
        QOR_group_get_bounding_box(copy, box);
        const double size[3] = {box[3] - box[0], box[4] - box[1], box[5] - box[2]};

        for (const WeldedPoints& entry : positions) {
            if (entry.NumOfPts() < 1)
                continue;
            double p[3] = {};
            QOR_point_get_xyz(entry.Point(1), p);
            // The axis that moves, and the two the bitmap is laid along.
            const int moves = opnDir_[0]->isChecked() ? 0 : opnDir_[1]->isChecked() ? 1 : 2;
            const int ua = moves == 0 ? 1 : 0;
            const int va = moves == 2 ? 1 : 2;
            const double u = MapFraction(p[ua], box[ua], size[ua]);
            const double v = MapFraction(p[va], box[va], size[va]);
            const int32_t column = PixelAt(u, width);
            const int32_t row = PixelAt(v, height);
            const std::optional<uint8_t> index = EngineBitmaps::PixelIndex(displaceBitmap_, column, row);
            uint8_t red = 0, green = 0, blue = 0;
            if (index)
                EngineBitmaps::IndexToRgb(displaceBitmap_, *index, red, green, blue);
            const double brightness = (red + green + blue) / 765.0;
            p[moves] += strength * brightness;
            for (int32_t j = 1; j <= entry.NumOfPts(); ++j)
                QOR_point_set_xyz(entry.Point(j), p);
        }

        const int32_t displaced[] = {copy};
        Doc().AddGroups(displaced, source_.father);
        // The copy stands in for the source: the previous selection stays the one before it.
        Sel().SelectKeepingPrevious(EntityGroup, copy);
        GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
    });
}

// Esc and the close box both end here.
void formDisplace::Form_Unload(int) {
    if (!loaded_)
        return;
    if (displacedGrp_ != 0) {
        CommitGroupReplacement(source_, displacedGrp_, loadedHere_);
        GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
    } else {
        PutBackReplacedGroup(source_);
        // The source's node came back new: selected again through the document, so the trees,
        // panels and status bar show it selected as before the dialog, the previous selection
        // staying the one before it.
        Sel().PutBack(EntityGroup, source_.group);
        // Nothing is recorded, so nothing could take the chosen picture out again later.
        loadedHere_.TakeOut();
        loadedHere_.Release();
    }
}
