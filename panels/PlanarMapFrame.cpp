/*
 * Builds the planar mapping controls inside a given widget and runs the mapping when the button is
 * clicked. The checked option's id travels from the button group to PlanarMapSelPols, and its
 * result decides between a message and a repaint of the viewports.
 */
#include "panels/PlanarMapFrame.h"

#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/NamedWidget.h"
#include "modelling/PlanarMapping.h"
#include "viewport/ViewportServices.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kForm = QStringLiteral("Form1");

void cmdPlanarMap_Click(const QButtonGroup& opnNormal) {
    // checkedId gives -1 when no option is checked, and the mapping then falls back to PlanarMapX.
    const int option = opnNormal.checkedId();
    if (PlanarMapSelPols(option < 0 ? PlanarMapX : option) == PlanarMapResult::SingleSpot) {
        constexpr int32_t kStrSingleSpot = 718;
        MsgBox(GetLocaleString(kStrSingleSpot), vbOKOnly | vbInformation);
        return;
    }
    ::UpdateCameras();
}

} // namespace

void BuildPlanarMapFrame(QWidget& frmEditTexture) {
    // A widget can have only one layout, so an existing column is reused and these controls are
    // added below what it already holds.
    auto* column = qobject_cast<QVBoxLayout*>(frmEditTexture.layout());
    if (!column) {
        column = new QVBoxLayout(&frmEditTexture);
        column->setContentsMargins(4, 4, 4, 4);
    }
    auto* frame = Named<QGroupBox>(&frmEditTexture, QStringLiteral("Frame_4"));
    frame->setTitle(QStringLiteral("Mapping Plane Normal"));
    auto* options = new QVBoxLayout(frame);
    auto* group = new QButtonGroup(frame);
    const char* const captions[] = {"X", "Y", "Z", "Averaged Normals"};
    for (int i = 0; i < 4; ++i) {
        auto* option = Named<QRadioButton>(frame, QStringLiteral("opnNormal_%1").arg(i));
        option->setText(QString::fromLatin1(captions[i]));
        // The id is handed to PlanarMapSelPols unchanged, so the order of the captions must match
        // the option values it expects.
        group->addButton(option, i);
        options->addWidget(option);
    }
    group->button(PlanarMapX)->setChecked(true);
    column->addWidget(frame);
    auto* button = Named<QPushButton>(&frmEditTexture, QStringLiteral("cmdPlanarMap"));
    button->setText(QStringLiteral("Planar Map"));
    column->addWidget(button);
    // The frame owns the group and is also the connection's context, so the captured pointer is
    // not used after the frame is gone.
    QObject::connect(button, &QPushButton::clicked, frame, [group] {
        ReportFailuresOf(kForm, "cmdPlanarMap_Click", [group] { cmdPlanarMap_Click(*group); });
    });
}
