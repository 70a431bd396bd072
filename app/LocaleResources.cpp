/*
 * Binds one source of interface texts for the chosen language and copies its common texts into
 * globals. SetAppLCID stores the id, LoadLocaleResources builds the source for it,
 * LoadMessageTable fills gAppTitle and gStr from that source, and LanguageChanged then tells the
 * listeners. When a component cannot be loaded, the same path runs again with the built-in
 * language. The list of languages on offer is separate: GetAllSupportedLanguages fills two
 * parallel vectors, from which SupportedLanguageNames makes the names to show.
 */
#include "app/LocaleResources.h"

#include "app/ErrLog.h"
#include "app/LanguageComponent.h"
#include "app/MsgBox.h"
#include "app/ProgramFolder.h"
#include "app/QtTranslation.h"
#include "app/clsResources.h"
#include "math/AppError.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <exception>

int32_t APP_LCID = 0;
QString gAppTitle;
std::array<QString, 181> gStr;
std::vector<int32_t> SupportedLCIDs;
std::vector<QString> SupportedLanguageFiles;
std::unique_ptr<LocaleStringSource> gResources;

namespace {

constexpr int32_t kBuiltInLanguage = 409;
constexpr int32_t kAppTitleId = 602;
constexpr int32_t errObjectNotSet = 91;

// Message table entries first..last hold the strings firstId, firstId + 1, ...
struct MessageRange {
    int first;
    int last;
    int32_t firstId;
};

// {13, 85, 332} puts string 332 in entry 13 and string 404 in entry 85. Entries in no range, such
// as 12 and 91 to 94, stay empty, and each last has to be below 181, the size of gStr.
constexpr MessageRange kMessageTable[] = {
    {1, 11, 320},    {13, 85, 332},   {86, 86, 113},   {87, 87, 114},   {88, 88, 116},
    {89, 89, 319},   {90, 90, 394},   {95, 100, 560},  {101, 107, 567}, {108, 108, 575},
    {109, 109, 574}, {110, 112, 576}, {113, 115, 167}, {116, 134, 579}, {135, 135, 599},
    {136, 140, 593}, {141, 143, 170}, {144, 150, 603}, {154, 168, 613}, {169, 169, 636},
};

QString DescriptionOf(const std::exception& e) {
    if (const auto* app = dynamic_cast<const AppError*>(&e))
        return app->Description();
    return QString::fromUtf8(e.what());
}

// toInt alone would also take a sign, so the characters are checked first.
bool IsDecimalDigits(const QString& s) {
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

void SetAppLCID(int32_t newId) {
    // 0 is what an unread or damaged setting holds, not a language; left as it was, nothing
    // would be bound and every text (and the edit modes recognised by them) would be empty.
    if (newId <= 0)
        newId = kBuiltInLanguage;
    if (newId == APP_LCID && gResources)
        return;
    // LoadLocaleResources reads the id from APP_LCID, so it is set first. If component 407 fails
    // to load, the nested call with 409 loads and notifies, and then this call notifies again;
    // listeners have to bear being run twice.
    APP_LCID = newId;
    LoadLocaleResources();
    LanguageChanged().Emit();
}

Notifier<>& LanguageChanged() {
    static Notifier<> notifier;
    return notifier;
}

void LoadLocaleResources() {
    try {
        std::unique_ptr<LocaleStringSource> source;
        if (APP_LCID == kBuiltInLanguage)
            source = std::make_unique<clsResources>();
        else
            source = std::make_unique<LanguageComponent>(APP_LCID);
        // Only a fully built source replaces the old one; when a constructor throws, the previous
        // source stays bound.
        gResources = std::move(source);
        LoadMessageTable();
        // Qt's own dialogs and message-box buttons follow, in the language the source declares.
        UseQtTranslation(gResources->LocaleName());
    } catch (const std::exception&) {
        // The built-in table is the fall-back; there is nothing behind it to fall back to.
        if (APP_LCID == kBuiltInLanguage)
            throw;
        MsgBox(QStringLiteral("User specific language resource \"/") +
                   LanguageComponent::RelativePath(APP_LCID) +
                   QStringLiteral(
                       "\" is either missing, unregistered or corrupt. Using default language settings!"),
               vbOKOnly | vbInformation);
        // This cannot go round in circles, as a failure of the built-in language is rethrown
        // above.
        SetAppLCID(kBuiltInLanguage);
    }
}

void LoadMessageTable() {
    gAppTitle = GetLocaleString(kAppTitleId);
    SetMsgBoxDefaultTitle(gAppTitle);

    // Filled apart and moved in whole, so gStr does not mix two languages. A text that cannot be
    // read is logged by GetLocaleString and left empty, and loading goes on.
    std::array<QString, 181> table;
    for (const MessageRange& range : kMessageTable)
        for (int k = range.first; k <= range.last; ++k)
            table[static_cast<std::size_t>(k)] = GetLocaleString(range.firstId + (k - range.first));
    gStr = std::move(table);
}

QString GetLocaleString(int32_t id) {
    try {
        if (!gResources)
            throw AppError(errObjectNotSet, QStringLiteral("No string source is bound"));
        return gResources->GetResourceString(id);
    } catch (const std::exception& e) {
        LogEventQuietly(QStringLiteral("Error while loading LocaleStringResource: ") + DescriptionOf(e),
                        ErrLog::vbLogEventTypeError);
    }
    return QString();
}

void GetAllSupportedLanguages() {
    // The built-in language comes first and has no file, which the empty name marks. Both vectors
    // have to grow together, as SupportedLanguageNames reads them by the same index.
    SupportedLCIDs = {kBuiltInLanguage};
    SupportedLanguageFiles = {QString()};
    try {
        const QDir folder(LanguageComponent::Folder());
        // Case-sensitive, as the component is later opened by its exact name.
        const QStringList files =
            folder.entryList({QStringLiteral("*.so")},
                             QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive, QDir::Name);
        for (const QString& file : files) {
            // The prefix is not checked: "abc123.so" lists 123.
            const QString digits = QFileInfo(file).completeBaseName().mid(3);
            // Sat407.so leaves 407 after the first three characters; Sat407.de.so leaves 407.de
            // and is passed over.
            if (!IsDecimalDigits(digits))
                continue;
            bool ok = false;
            const int32_t id = digits.toInt(&ok);
            if (!ok)
                throw AppError(errOverflow, QStringLiteral("Overflow"));
            SupportedLCIDs.push_back(id);
            SupportedLanguageFiles.push_back(file);
        }
    } catch (const std::exception& e) {
        LogEventQuietly(QStringLiteral("GetAllSupportedLanguages: ") + DescriptionOf(e),
                        ErrLog::vbLogEventTypeError);
    }
}

QStringList SupportedLanguageNames() {
    QStringList names;
    QStringList files;
    // The name at position i belongs to SupportedLCIDs[i], so nothing may be skipped or sorted
    // here.
    for (size_t i = 0; i < SupportedLCIDs.size(); ++i) {
        const int32_t id = SupportedLCIDs[i];
        QString file = i < SupportedLanguageFiles.size() ? SupportedLanguageFiles[i] : QString();
        if (file.isEmpty() && id != kBuiltInLanguage)
            file = QFileInfo(LanguageComponent::RelativePath(id)).fileName();
        const QString localeName =
            file.isEmpty()
                ? QStringLiteral("en-US")
                : LanguageComponent::LocaleNameOf(QDir(LanguageComponent::Folder()).filePath(file));
        const QLocale locale(localeName);
        // QLocale falls back to the C locale for a name it does not know.
        const bool known = !localeName.isEmpty() && locale.language() != QLocale::C;
        // A file that declares no known language is shown by its file name.
        QString name = file;
        if (known) {
            const QString english = QLocale::languageToString(locale.language()) + QStringLiteral(" (") +
                                    QLocale::territoryToString(locale.territory()) + QLatin1Char(')');
            const QString native = locale.nativeLanguageName() + QStringLiteral(" (") +
                                   locale.nativeTerritoryName() + QLatin1Char(')');
            // English needs no second name (its own would only say "American English").
            name = locale.language() == QLocale::English || locale.nativeLanguageName().isEmpty()
                       ? english
                       : native + QStringLiteral(" - ") + english;
        }
        names.append(name);
        files.append(file);
    }
    // Counting is done on an unchanged copy: of two equal names, marking the first in names would
    // make the second look unique and leave it unmarked.
    const QStringList plain = names;
    for (qsizetype i = 0; i < names.size(); ++i)
        if (plain.count(plain[i]) > 1 && !files[i].isEmpty())
            names[i] += QStringLiteral(" [") + files[i] + QLatin1Char(']');
    return names;
}
