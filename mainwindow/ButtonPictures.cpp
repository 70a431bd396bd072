#include "mainwindow/ButtonPictures.h"

#include <QAction>
#include <QPixmap>
#include <QRegularExpression>
#include <QToolBar>

// The resources live in a static library: they are registered before their first use.
static void RegisterPictures() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(pictures);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace {

QIcon Load(const QString& name) {
    RegisterPictures();
    const QIcon icon(QStringLiteral(":/pictures/%1.svg").arg(name));
    // Without SVG support the icon may exist yet draw nothing: a null icon lets the control fall
    // back to its caption instead of showing an empty button.
    if (icon.isNull() || icon.pixmap(QSize(16, 16)).isNull())
        return {};
    return icon;
}

} // namespace

QIcon ButtonPictures::ToolButton(const QString& key) {
    return Load(NameOfKey(key));
}

QIcon ButtonPictures::WorkspaceTab(const QString& name) {
    return Load(QStringLiteral("tab-") + name);
}

QString ButtonPictures::NameOfKey(const QString& key) {
    static const QRegularExpression others(QStringLiteral("[^a-z0-9]+"));
    QString name = key.toLower();
    name.replace(others, QStringLiteral("-"));
    while (name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('-')))
        name.chop(1);
    return name;
}

void ButtonPictures::ShowPicturesOrCaptions(QToolBar& bar) {
    bool everyPicture = true;
    for (const QAction* button : bar.actions())
        if (!button->isSeparator() && button->icon().isNull())
            everyPicture = false;
    bar.setToolButtonStyle(everyPicture ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
}
