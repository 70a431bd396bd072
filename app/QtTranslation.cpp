#include "app/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace {

std::unique_ptr<QTranslator> gTranslator;
QString gLocaleName;
// The interface language's locale, whether or not Qt has texts for it.
QString gInterfaceLocaleName;

void RemoveTranslation() {
    if (gTranslator)
        QCoreApplication::removeTranslator(gTranslator.get());
    gTranslator.reset();
    gLocaleName.clear();
}

} // namespace

bool UseQtTranslation(const QString& localeName) {
    gInterfaceLocaleName = localeName;
    if (!QCoreApplication::instance())
        return false;
    if (gTranslator && localeName == gLocaleName)
        return true;
    RemoveTranslation();
    const QLocale locale(localeName);
    // Qt's texts are English already; an unknown name gives the C locale.
    if (localeName.isEmpty() || locale.language() == QLocale::C || locale.language() == QLocale::English)
        return false;
    auto translator = std::make_unique<QTranslator>();
    // Tries "qtbase_de_DE", then "qtbase_de" and the like, as the locale's languages list them.
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    if (!QCoreApplication::installTranslator(translator.get()))
        return false;
    gTranslator = std::move(translator);
    gLocaleName = localeName;
    return true;
}

QLocale InterfaceLocale() {
    const QLocale locale(gInterfaceLocaleName);
    if (gInterfaceLocaleName.isEmpty() || locale.language() == QLocale::C)
        return QLocale::system();
    return locale;
}
