#include "app/formTip.h"

#include "app/Captions.h"
#include "app/LanguageComponent.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/Preferences.h"
#include "app/ProgramFolder.h"
#include "app/SettingsStore.h"
#include "app/SharedRandom.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

const char* const formTip::kTipFileName = "TIPOFDAY.TXT";

namespace {

// "That the %1 cannot be found ! ", with the tip file's name for %1.
constexpr int32_t kStrTipFileMissing = 703;

} // namespace

formTip::formTip(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("formTip"));

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* picture1 = new QLabel(this);
    picture1->setObjectName(QStringLiteral("Picture1"));
    picture1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    picture1->setAlignment(Qt::AlignTop);
    top->addWidget(picture1);
    auto* text = new QVBoxLayout;
    auto* label1 = new QLabel(this);
    label1->setObjectName(QStringLiteral("Label1"));
    QFont heading = label1->font();
    heading.setBold(true);
    label1->setFont(heading);
    text->addWidget(label1);
    lblTipText_ = new QLabel(this);
    lblTipText_->setObjectName(QStringLiteral("lblTipText"));
    lblTipText_->setWordWrap(true);
    lblTipText_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    lblTipText_->setMinimumSize(320, 120);
    text->addWidget(lblTipText_, 1);
    top->addLayout(text, 1);
    layout->addLayout(top, 1);

    auto* bottom = new QHBoxLayout;
    chkLoadTipsAtStartup_ = new QCheckBox(this);
    chkLoadTipsAtStartup_->setObjectName(QStringLiteral("chkLoadTipsAtStartup"));
    bottom->addWidget(chkLoadTipsAtStartup_);
    bottom->addStretch();
    auto* cmdNextTip = new QPushButton(this);
    cmdNextTip->setObjectName(QStringLiteral("cmdNextTip"));
    auto* cmdOk = new QPushButton(this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    bottom->addWidget(cmdNextTip);
    bottom->addWidget(cmdOk);
    layout->addLayout(bottom);

    connect(cmdNextTip, &QPushButton::clicked, this, &formTip::cmdNextTip_Click);
    connect(cmdOk, &QPushButton::clicked, this, &formTip::cmdOk_Click);
    // Only the user's clicks write the preference, not the load's own setting of the box.
    connect(chkLoadTipsAtStartup_, &QCheckBox::clicked, this, &formTip::chkLoadTipsAtStartup_Click);

    Form_Load();
}

formTip* formTip::ShowModeless(QWidget* owner) {
    auto* tip = new formTip(owner);
    tip->setAttribute(Qt::WA_DeleteOnClose);
    if (tip->Unloaded()) {
        tip->deleteLater();
        return nullptr;
    }
    // Shown before its owner has a window of its own, the tip would belong to no window: the
    // window manager then stacks the owner, shown next, over it, and the tip stays hidden and
    // unpainted until the user finds it. So it stands over the start screen while that is up, and
    // otherwise waits for its owner to be shown; either way it comes above the owner once the owner
    // is shown.
    QWidget* main = owner ? owner->window() : nullptr;
    if (main && !main->isVisible()) {
        main->installEventFilter(tip);
        if (StandOverStartScreen(*tip))
            tip->show();
    } else {
        tip->show();
    }
    return tip;
}

bool formTip::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched == parentWidget()->window()) {
        watched->removeEventFilter(this);
        // After the owner's own showing is done, so the tip lands above it.
        QTimer::singleShot(0, this, [this] {
            // It belongs to its owner from now on, whatever it stood over before, and no longer
            // stays above every other window.
            if (windowFlags().testFlag(Qt::WindowStaysOnTopHint))
                setWindowFlag(Qt::WindowStaysOnTopHint, false);
            if (QWindow* handle = windowHandle())
                handle->setTransientParent(parentWidget()->window()->windowHandle());
            show();
            raise();
            activateWindow();
        });
    }
    return QDialog::eventFilter(watched, event);
}

void formTip::ShowModal(QWidget* owner) {
    formTip tip(owner);
    if (!tip.Unloaded())
        tip.exec();
}

void formTip::Form_Load() {
    SetCaptions_formTip(this);
    ReseedSharedRandomFromClock();
    if (ReadShowTipsAtStartup() == 0) {
        unloaded_ = true;
        return;
    }
    chkLoadTipsAtStartup_->setChecked(true);
    if (!LoadTips(TipFilePath()))
        lblTipText_->setText(GetLocaleString(kStrTipFileMissing).arg(QLatin1String(kTipFileName)) +
                             QStringLiteral("\r\n\r\n"));
}

QString formTip::TipFilePath() {
    // A language other than the built-in one brings its own tips beside its component; without
    // them the program folder's tips are shown.
    if (APP_LCID != 0 && APP_LCID != 409) {
        const QString own =
            QDir(LanguageComponent::Folder()).filePath(QStringLiteral("TIPOFDAY%1.TXT").arg(APP_LCID));
        if (QFileInfo(own).isFile())
            return own;
    }
    return QDir(ProgramFolder()).filePath(QLatin1String(kTipFileName));
}

bool formTip::LoadTips(const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QFile file(path);
    // A tip file that cannot be read counts as missing.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;

    // Each line is a tip, empty ones too; a last line without its line end still counts.
    QList<QByteArray> lines = bytes.split('\n');
    if (bytes.isEmpty() || bytes.endsWith('\n'))
        lines.removeLast();
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        tips_.append(QString::fromLocal8Bit(line));
    }

    currentTip_ =
        tips_.isEmpty() ? 0 : static_cast<int32_t>(NextSharedRandom() * static_cast<double>(tips_.size()));
    ShowNextTip();
    return true;
}

void formTip::ShowNextTip() {
    ++currentTip_;
    if (currentTip_ > tips_.size())
        currentTip_ = 1;
    DisplayCurrentTip();
}

void formTip::DisplayCurrentTip() {
    if (!tips_.isEmpty())
        lblTipText_->setText(tips_[currentTip_ - 1]);
}

void formTip::cmdNextTip_Click() {
    ShowNextTip();
}

void formTip::cmdOk_Click() {
    accept();
}

void formTip::chkLoadTipsAtStartup_Click() {
    SaveSetting(kPrefrencesSection, QStringLiteral("Show Tips at Startup"),
                chkLoadTipsAtStartup_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}
