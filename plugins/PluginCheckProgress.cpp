#include "plugins/PluginCheckProgress.h"

#include "app/LocaleResources.h"
#include "app/MsgBox.h"

#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

constexpr int32_t kChecking = 854;
constexpr int32_t kWaitsAtMost = 855;

} // namespace

PluginCheckProgress::PluginCheckProgress(int seconds)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), seconds_(seconds) {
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

void PluginCheckProgress::SetFile(const QString& file) {
    const QString text = GetLocaleString(kChecking).arg(QFileInfo(file).fileName()) + QLatin1Char('\n') +
                         GetLocaleString(kWaitsAtMost).arg(seconds_);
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
