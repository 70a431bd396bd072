#include "plugins/PluginCheckProgress.h"

#include "app/LocaleResources.h"
#include "app/MsgBox.h"

#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int32_t kChecking = 854;
constexpr int32_t kWaitsAtMost = 855;
constexpr int32_t kCheckingSeveral = 930;
constexpr int32_t kAndMore = 931;
// Files named one a line; the rest are counted.
constexpr qsizetype kMostNamed = 8;

} // namespace

PluginCheckProgress::PluginCheckProgress()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("PluginCheckProgress"));
    setWindowTitle(gAppTitle);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("lblChecking"));
    layout->addWidget(text_);
    // A bar without an end: how long a check takes cannot be told beforehand.
    auto* bar = new QProgressBar(this);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    layout->addWidget(bar);
    setMinimumWidth(420);
}

void PluginCheckProgress::Show(const QStringList& files, int secondsLeft) {
    QString text;
    if (files.size() == 1) {
        text = GetLocaleString(kChecking).arg(QFileInfo(files.first()).fileName());
    } else {
        text = GetLocaleString(kCheckingSeveral).arg(files.size());
        for (qsizetype i = 0; i < std::min(files.size(), kMostNamed); ++i)
            text += QLatin1Char('\n') + QFileInfo(files[i]).fileName();
        if (files.size() > kMostNamed)
            text += QLatin1Char('\n') + GetLocaleString(kAndMore).arg(files.size() - kMostNamed);
    }
    text += QLatin1Char('\n') + GetLocaleString(kWaitsAtMost).arg(std::max(0, secondsLeft));
    if (text_->text() == text && isVisible())
        return;
    text_->setText(text);
    if (!isVisible()) {
        PlaceLikeAMessage(*this);
        // Below the start screen, so that the tip and the boxes over it stay readable.
        if (const QWidget* screen = StartScreen())
            move(x(), screen->frameGeometry().bottom() + 8);
        show();
    }
}

QString PluginCheckProgress::Text() const {
    return text_->text();
}
