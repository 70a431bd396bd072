/*
 * Builds the new-track dialog and runs its two steps. Frame2 offers the choice; Circular swaps it
 * for Frame1, where the number of points is set and Ok creates the track, while Custom only sets
 * the static CustomMode and closes. The flag outlives the dialog, which is how the choice reaches
 * the laying code.
 */
#include "entities/formCreateTrack.h"

#include "app/Captions.h"
#include "app/ErrorHandling.h"
#include "app/NamedWidget.h"
#include "app/UpDownCounter.h"
#include "entities/TrackCreation.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

namespace {

const QString kForm = QStringLiteral("formCreateTrack");
constexpr int32_t kStartingPoints = 8;

} // namespace

formCreateTrack::formCreateTrack(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("formCreateTrack"));
    setModal(true);
    auto* column = new QVBoxLayout(this);

    Frame2 = Named<QFrame>(this, "Frame2");
    auto* choice = new QHBoxLayout(Frame2);
    cmdCircular = Named<QPushButton>(Frame2, "cmdCircular");
    cmdCustom = Named<QPushButton>(Frame2, "cmdCustom");
    choice->addWidget(cmdCircular);
    choice->addWidget(cmdCustom);
    column->addWidget(Frame2);

    Frame1 = Named<QGroupBox>(this, "Frame1");
    auto* circular = new QHBoxLayout(Frame1);
    Label2 = Named<QLabel>(Frame1, "Label2");
    lblNumOfPts = Named<QLabel>(Frame1, "lblNumOfPts");
    lblNumOfPts->setMinimumWidth(40);
    lblNumOfPts->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    updwnNumOfPts = Named<UpDownCounter>(Frame1, "updwnNumOfPts");
    // The lower bound of 3 is the fewest points that enclose an area; there is no practical upper
    // bound.
    updwnNumOfPts->SetRange(3, std::numeric_limits<int32_t>::max());
    updwnNumOfPts->SetIncrement(1);
    updwnNumOfPts->SetValue(kStartingPoints);
    // Set by hand, as Change is connected only further down and the SetValue above cannot reach
    // the label.
    lblNumOfPts->setText(QString::number(kStartingPoints));
    cmdOk = Named<QPushButton>(Frame1, "cmdOk");
    circular->addWidget(Label2);
    circular->addWidget(lblNumOfPts);
    circular->addWidget(updwnNumOfPts);
    circular->addWidget(cmdOk);
    column->addWidget(Frame1);
    Frame1->hide();

    // Runs once all the widgets above exist, as it is handed the whole form.
    SetCaptions_formCreateTrack(this);

    // The report wrapper sits in the connections, so code that calls a handler directly has to
    // deal with its failures itself.
    connect(cmdCircular, &QPushButton::clicked, this,
            [this] { ReportFailuresOf(kForm, "cmdCircular_Click", [this] { cmdCircular_Click(); }); });
    connect(cmdCustom, &QPushButton::clicked, this,
            [this] { ReportFailuresOf(kForm, "cmdCustom_Click", [this] { cmdCustom_Click(); }); });
    connect(cmdOk, &QPushButton::clicked, this,
            [this] { ReportFailuresOf(kForm, "cmdOk_Click", [this] { cmdOk_Click(); }); });
    connect(updwnNumOfPts, &UpDownCounter::Change, this,
            [this] { ReportFailuresOf(kForm, "updwnNumOfPts_Change", [this] { updwnNumOfPts_Change(); }); });
}

void formCreateTrack::cmdCircular_Click() {
    Frame1->show();
    Frame2->hide();
    // The two frames differ in size, so the window is fitted again after the swap.
    adjustSize();
}

void formCreateTrack::cmdCustom_Click() {
    // Set before the dialog closes, so the caller finds it on as soon as the modal call returns.
    CustomMode = true;
    accept();
}

void formCreateTrack::updwnNumOfPts_Change() {
    lblNumOfPts->setText(QString::number(updwnNumOfPts->Value()));
}

void formCreateTrack::cmdOk_Click() {
    // Reads the counter and not the label, so it also works on a dialog never shown, which gives
    // the starting 8 points. If the creation throws, the dialog is not accepted.
    CreateCircularTrack(updwnNumOfPts->Value());
    accept();
}
