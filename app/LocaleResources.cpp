#include "app/LocaleResources.h"

#include "app/ErrLog.h"
#include "app/LanguageComponent.h"
#include "app/MsgBox.h"
#include "app/ProgramFolder.h"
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

constexpr MessageRange kMessageTable[] = {
    {1, 11, 320},    {13, 85, 332},   {86, 86, 113},   {87, 87, 114},   {88, 88, 116},
    {89, 89, 319},   {90, 90, 394},   {95, 100, 560},  {101, 107, 567}, {108, 108, 575},
    {109, 109, 574}, {110, 112, 576}, {113, 115, 167}, {116, 134, 579}, {135, 135, 599},
    {136, 140, 593}, {141, 143, 170}, {144, 150, 603}, {154, 168, 613}, {169, 169, 636},
};

// English names of the platform locale ids a language component may stand for.
struct LocaleName {
    int32_t localeId;
    QLocale::Language language;
    QLocale::Territory territory;
};

constexpr LocaleName kLocaleNames[] = {
    {0x401, QLocale::Arabic, QLocale::SaudiArabia},    {0x402, QLocale::Bulgarian, QLocale::Bulgaria},
    {0x403, QLocale::Catalan, QLocale::Spain},         {0x404, QLocale::Chinese, QLocale::Taiwan},
    {0x405, QLocale::Czech, QLocale::CzechRepublic},   {0x406, QLocale::Danish, QLocale::Denmark},
    {0x407, QLocale::German, QLocale::Germany},        {0x408, QLocale::Greek, QLocale::Greece},
    {0x409, QLocale::English, QLocale::UnitedStates},  {0x40A, QLocale::Spanish, QLocale::Spain},
    {0x40B, QLocale::Finnish, QLocale::Finland},       {0x40C, QLocale::French, QLocale::France},
    {0x40D, QLocale::Hebrew, QLocale::Israel},         {0x40E, QLocale::Hungarian, QLocale::Hungary},
    {0x40F, QLocale::Icelandic, QLocale::Iceland},     {0x410, QLocale::Italian, QLocale::Italy},
    {0x411, QLocale::Japanese, QLocale::Japan},        {0x412, QLocale::Korean, QLocale::SouthKorea},
    {0x413, QLocale::Dutch, QLocale::Netherlands},     {0x414, QLocale::NorwegianBokmal, QLocale::Norway},
    {0x415, QLocale::Polish, QLocale::Poland},         {0x416, QLocale::Portuguese, QLocale::Brazil},
    {0x418, QLocale::Romanian, QLocale::Romania},      {0x419, QLocale::Russian, QLocale::Russia},
    {0x41A, QLocale::Croatian, QLocale::Croatia},      {0x41B, QLocale::Slovak, QLocale::Slovakia},
    {0x41C, QLocale::Albanian, QLocale::Albania},      {0x41D, QLocale::Swedish, QLocale::Sweden},
    {0x41E, QLocale::Thai, QLocale::Thailand},         {0x41F, QLocale::Turkish, QLocale::Turkey},
    {0x421, QLocale::Indonesian, QLocale::Indonesia},  {0x422, QLocale::Ukrainian, QLocale::Ukraine},
    {0x424, QLocale::Slovenian, QLocale::Slovenia},    {0x425, QLocale::Estonian, QLocale::Estonia},
    {0x426, QLocale::Latvian, QLocale::Latvia},        {0x427, QLocale::Lithuanian, QLocale::Lithuania},
    {0x42A, QLocale::Vietnamese, QLocale::Vietnam},    {0x439, QLocale::Hindi, QLocale::India},
    {0x804, QLocale::Chinese, QLocale::China},         {0x807, QLocale::German, QLocale::Switzerland},
    {0x809, QLocale::English, QLocale::UnitedKingdom}, {0x80A, QLocale::Spanish, QLocale::Mexico},
    {0x80C, QLocale::French, QLocale::Belgium},        {0x810, QLocale::Italian, QLocale::Switzerland},
    {0x813, QLocale::Dutch, QLocale::Belgium},         {0x816, QLocale::Portuguese, QLocale::Portugal},
    {0xC07, QLocale::German, QLocale::Austria},        {0xC09, QLocale::English, QLocale::Australia},
    {0xC0C, QLocale::French, QLocale::Canada},         {0x1009, QLocale::English, QLocale::Canada},
    {0x100C, QLocale::French, QLocale::Switzerland},
};

// Text lookups must never fail because the log cannot be written.
void LogError(const QString& message) {
    if (!gErrLog)
        return;
    try {
        gErrLog->LogEvent(message, ErrLog::vbLogEventTypeError);
    } catch (const std::exception&) {
    }
}

QString DescriptionOf(const std::exception& e) {
    if (const auto* app = dynamic_cast<const AppError*>(&e))
        return app->Description();
    return QString::fromUtf8(e.what());
}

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
        gResources = std::move(source);
        LoadMessageTable();
    } catch (const std::exception&) {
        // The built-in table is the fall-back; there is nothing behind it to fall back to.
        if (APP_LCID == kBuiltInLanguage)
            throw;
        MsgBox(QStringLiteral("User specific language resource \"/") +
                   LanguageComponent::RelativePath(APP_LCID) +
                   QStringLiteral(
                       "\" is either missing, unregistered or corrupt. Using default language settings!"),
               vbOKOnly | vbInformation);
        SetAppLCID(kBuiltInLanguage);
    }
}

void LoadMessageTable() {
    gAppTitle = GetLocaleString(kAppTitleId);
    SetMsgBoxDefaultTitle(gAppTitle);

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
        LogError(QStringLiteral("Error while loading LocaleStringResource: ") + DescriptionOf(e));
    }
    return QString();
}

void GetAllSupportedLanguages() {
    SupportedLCIDs = {kBuiltInLanguage};
    try {
        const QDir folder(QDir(ProgramFolder()).absoluteFilePath(QStringLiteral("Locale Resources")));
        // Case-sensitive, as the component is later opened by its exact name.
        const QStringList files =
            folder.entryList({QStringLiteral("*.so")},
                             QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive, QDir::Name);
        for (const QString& file : files) {
            // The prefix is not checked: "abc123.so" lists 123.
            const QString digits = QFileInfo(file).completeBaseName().mid(3);
            if (!IsDecimalDigits(digits))
                continue;
            bool ok = false;
            const int32_t id = digits.toInt(&ok);
            if (!ok)
                throw AppError(errOverflow, QStringLiteral("Overflow"));
            SupportedLCIDs.push_back(id);
        }
    } catch (const std::exception& e) {
        LogError(QStringLiteral("GetAllSupportedLanguages: ") + DescriptionOf(e));
    }
}

QString GetLocaleInfoString(int32_t localeId, int32_t itemType) {
    const auto* it = std::find_if(std::begin(kLocaleNames), std::end(kLocaleNames),
                                  [localeId](const LocaleName& n) { return n.localeId == localeId; });
    if (it == std::end(kLocaleNames))
        return QString();
    switch (itemType) {
    case kLocaleItemEnglishLanguageName:
        return QLocale::languageToString(it->language);
    case kLocaleItemEnglishCountryName:
        return QLocale::territoryToString(it->territory);
    default:
        return QString();
    }
}
