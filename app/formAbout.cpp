/*
 * Builds a modal dialog with a picture, headings and three underlined labels that serve as links.
 * The constructor gives each label an object name and sets the captions last, through Form_Load,
 * once the labels exist. Clicks on the links reach the dialog through its event filter, which
 * picks the click method by comparing label pointers. Those methods pass a URL and its readable
 * form to OpenOrShow, which opens the one or, failing that, shows the other.
 */
#include "app/formAbout.h"

#include "app/Captions.h"
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/ShellService.h"
#include "app/formSplash.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QUrl>

const char* const formAbout::kMakerWebSite = "https://labs.orvane.org/";
const char* const formAbout::kFeedbackMail = "feedback@orvane.org";

namespace {

constexpr int32_t kStrNothingOpensAddress = 850;

// Opens url with the desktop's handler; where nothing can, the user is told the address to copy.
void OpenOrShow(const QUrl& url, const QString& address) {
    // The message gets the readable address and not the URL, so a mail link appears without its
    // "mailto:" prefix.
    if (!ShellOpen(url))
        MsgBox(GetLocaleString(kStrNothingOpensAddress).arg(address), vbOKOnly | vbInformation);
}

QLabel* NewLabel(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

QLabel* NewLink(QWidget* parent, const QString& name, const QString& shown) {
    QLabel* label = NewLabel(parent, name);
    label->setText(shown);
    // font() gives read-only access, so a copy is underlined and set back, which keeps the label's
    // family and size.
    QFont f = label->font();
    f.setUnderline(true);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: palette(link);"));
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

} // namespace

formAbout::formAbout(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("formAbout"));
    setModal(true);

    auto* grid = new QGridLayout(this);
    QLabel* image1 = NewLabel(this, QStringLiteral("Image1"));
    image1->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(64, 64));
    image1->setAlignment(Qt::AlignTop);
    // The picture spans rows 0 to 3 of column 0, beside the headings in rows 0 to 2; the link rows
    // start at 4.
    grid->addWidget(image1, 0, 0, 4, 1);

    QLabel* label1 = NewLabel(this, QStringLiteral("Label1"));
    QFont big = label1->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    label1->setFont(big);
    grid->addWidget(label1, 0, 1, 1, 2);
    grid->addWidget(NewLabel(this, QStringLiteral("Label2")), 1, 1, 1, 2);
    grid->addWidget(NewLabel(this, QStringLiteral("Label3")), 2, 1, 1, 2);

    grid->addWidget(NewLabel(this, QStringLiteral("Label4")), 4, 1);
    Label7_ = NewLink(this, QStringLiteral("Label7"), QLatin1String(kFeedbackMail));
    grid->addWidget(Label7_, 4, 2);
    grid->addWidget(NewLabel(this, QStringLiteral("Label5")), 5, 1);
    Label6_ = NewLink(this, QStringLiteral("Label6"), QLatin1String(kMakerWebSite));
    grid->addWidget(Label6_, 5, 2);
    lblWebSite_ = NewLink(this, QStringLiteral("lblWebSite"), QLatin1String(formSplash::kWebSite));
    grid->addWidget(lblWebSite_, 6, 2);

    // A QLabel has no clicked signal, so the dialog watches the events of these three labels
    // itself.
    for (QLabel* link : {Label6_, Label7_, lblWebSite_})
        link->installEventFilter(this);

    Form_Load();
}

// Runs inside the constructor, so a failure to set the captions is reported here and does not stop
// the window from being made.
void formAbout::Form_Load() {
    try {
        SetCaptions_formAbout(this);
    } catch (...) {
        TraceAndReportError(QStringLiteral("formAbout"), QStringLiteral("Form_Load"));
    }
}

bool formAbout::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested first because the cast to QMouseEvent is valid only for a mouse event.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == Label6_)
            Label6_Click();
        else if (watched == Label7_)
            Label7_Click();
        else if (watched == lblWebSite_)
            lblWebSite_Click();
    }
    // A handled click is not swallowed: the base class gets the event too and decides whether the
    // label sees it.
    return QDialog::eventFilter(watched, event);
}

void formAbout::Label6_Click() {
    OpenOrShow(QUrl(QString::fromLatin1(kMakerWebSite)), QString::fromLatin1(kMakerWebSite));
}

void formAbout::Label7_Click() {
    OpenOrShow(QUrl(QStringLiteral("mailto:") + QLatin1String(kFeedbackMail)),
               QString::fromLatin1(kFeedbackMail));
}

void formAbout::lblWebSite_Click() {
    OpenOrShow(QUrl(QString::fromLatin1(formSplash::kWebSite)), QString::fromLatin1(formSplash::kWebSite));
}
