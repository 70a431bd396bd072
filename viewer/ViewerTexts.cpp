#include "viewer/ViewerTexts.h"

#include "app/LanguageComponentAbi.h"
#include "app/SettingsStore.h"
#include "app/StringTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <vector>

namespace {

constexpr int32_t kBuiltInLanguage = 409;

// The viewer is started on its own, after the editor: the language is read where the editor's
// preferences keep it, at each use, so that a language chosen since applies.
int32_t InterfaceLanguage() {
    bool ok = false;
    const int32_t id =
        GetSetting(QStringLiteral("Prefrences"), QStringLiteral("APP_LCID")).trimmed().toInt(&ok);
    return ok && id > 0 ? id : kBuiltInLanguage;
}

// The component's text of id, or a null text when it has none or cannot be loaded.
QString ComponentString(int32_t language, int32_t id) {
    QLibrary component(QDir(ViewerProgramFolder())
                           .absoluteFilePath(QStringLiteral("Locale Resources/Sat%1.so").arg(language)));
    const auto text =
        reinterpret_cast<SatGetResourceStringFn>(component.resolve(SAT_GET_RESOURCE_STRING_NAME));
    if (!text)
        return QString();
    QString answer;
    const int32_t length = text(id, nullptr, 0);
    if (length >= 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        text(id, buffer.data(), length + 1);
        answer = QString::fromUtf8(buffer.data(), length);
    }
    // The text is copied out; the component is not kept for the few texts the viewer asks.
    component.unload();
    return answer;
}

} // namespace

QString ViewerString(int32_t id) {
    const int32_t language = InterfaceLanguage();
    if (language != kBuiltInLanguage) {
        const QString text = ComponentString(language, id);
        if (!text.isNull())
            return text;
    }
    const auto builtIn = FindBuiltInString(id);
    return builtIn ? QString::fromUtf8(builtIn->data(), static_cast<qsizetype>(builtIn->size())) : QString();
}

QString ViewerProgramFolder() {
    const QString overridden = qEnvironmentVariable("ORVANE_PROGRAM_FOLDER");
    if (!overridden.isEmpty())
        return QDir::cleanPath(overridden);
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
}
