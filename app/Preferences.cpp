/*
 * Turns stored text settings into typed preferences. LoadPreferences fills the globals through the
 * typed readers, which return the caller's default for a missing value and also log a warning for
 * an invalid one. It then switches the interface language and hands the beep value to the error
 * log. The public Read functions at the end go another way: they return their value to the caller,
 * leave the globals alone and replace bad text without a warning.
 */
#include "app/Preferences.h"

#include "app/ErrLog.h"
#include "app/ErrorHandling.h"
#include "app/Globals.h"
#include "app/LocaleResources.h"
#include "app/SettingsStore.h"
#include "math/MathChecks.h"

#include <exception>
#include <optional>

// The values down to ErrLogBeepVal are repeated as fallbacks in LoadPreferences, so a changed
// default has to be changed in both places.
double CamLightObjRelativeSize = 35;
double TransformGizmoSensitivity = 50;
double MoveStep = 100;
double rotateStep = 45;
double scaleStep = 2;
int32_t SignificantDecimals = 2;
int32_t StartUpGrid = 1;
int32_t StartUpGridSnap = 1;
uint8_t ErrLogBeepVal = 255;
bool ExpertModeStartup = true;

namespace {

// The stored text of a key, or nothing when it is missing. The old store ignored case; this
// one does not, so a key that is read and written under two spellings is looked up under both,
// the written one first as it holds the newest value.
std::optional<QString> StoredText(const QString& key, const QString& writtenKey = QString()) {
    for (const QString& k : {writtenKey, key}) {
        if (!k.isEmpty() && HasSetting(kPrefrencesSection, k))
            return GetSetting(kPrefrencesSection, k);
    }
    return std::nullopt;
}

void WarnUnconvertible(const QString& key, const QString& text, const QString& fallback) {
    LogEventQuietly(
        QStringLiteral(
            "LoadPreferences: the stored value \"%1\" of \"%2\" is not valid; the default %3 is used.")
            .arg(text, key, fallback),
        ErrLog::vbLogEventTypeWarning);
}

// Text that is no number and a number CLng refuses both come back as nothing, so callers need only
// one fallback path and no exception handling of their own.
std::optional<int32_t> ToLong(const QString& text) {
    const std::optional<double> v = NumericValue(text);
    if (!v)
        return std::nullopt;
    try {
        return CLng(*v);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// With writtenKey given, that spelling wins: for rotateStep a stored "RotateStep" is used and
// "rotateStep" is read only when the first is missing. An invalid value under the first spelling
// does not lead on to the second.
double ReadDouble(const QString& key, double fallback, const QString& writtenKey = QString()) {
    const std::optional<QString> text = StoredText(key, writtenKey);
    if (!text)
        return fallback;
    if (const std::optional<double> v = NumericValue(*text))
        return *v;
    WarnUnconvertible(key, *text, QString::number(fallback));
    return fallback;
}

int32_t ReadLong(const QString& key, int32_t fallback) {
    const std::optional<QString> text = StoredText(key);
    if (!text)
        return fallback;
    if (const std::optional<int32_t> v = ToLong(*text))
        return *v;
    WarnUnconvertible(key, *text, QString::number(fallback));
    return fallback;
}

uint8_t ReadByte(const QString& key, uint8_t fallback) {
    const std::optional<QString> text = StoredText(key);
    if (!text)
        return fallback;
    if (const std::optional<int32_t> v = ToLong(*text)) {
        // A whole number that CByte refuses drops out of the try block to the same warning and
        // fallback as text that is no number.
        try {
            return CByte(*v);
        } catch (const AppError&) {
        }
    }
    WarnUnconvertible(key, *text, QString::number(fallback));
    return fallback;
}

} // namespace

void LoadPreferences() {
    CamLightObjRelativeSize = ReadDouble(QStringLiteral("CamLightObjRelativeSize"), 35);
    TransformGizmoSensitivity = ReadDouble(QStringLiteral("TransformGizmoSensitivity"), 50);
    MoveStep = ReadDouble(QStringLiteral("MoveStep"), 100);
    rotateStep = ReadDouble(QStringLiteral("rotateStep"), 45, QStringLiteral("RotateStep"));
    scaleStep = ReadDouble(QStringLiteral("ScaleStep"), 2);
    SignificantDecimals = ReadLong(QStringLiteral("SignificantDecimals"), 2);
    StartUpGrid = ReadLong(QStringLiteral("StartUpGrid"), 1);
    StartUpGridSnap = ReadLong(QStringLiteral("StartUpGridSnap"), 1);

    // A missing or invalid entry becomes 409 here, before SetAppLCID sees it.
    const int32_t lcid = ReadLong(QStringLiteral("APP_LCID"), 409);
    try {
        SetAppLCID(lcid);
    } catch (...) {
        // The language is bound before the plug-ins are told; a failing notice must not cost
        // the remaining preferences.
        const AppError e = CurrentError();
        LogEventQuietly(QStringLiteral("LoadPreferences: %1 %2 %3")
                            .arg(QString::number(e.Number()), e.Description(),
                                 BuildErrorSource(e.Source(), QStringLiteral("Globals"),
                                                  QStringLiteral("LoadPreferences"))),
                        ErrLog::vbLogEventTypeWarning);
    }

    ErrLogBeepVal = ReadByte(QStringLiteral("ErrLogBeepVal"), 255);
    // Without an error log the value stays in the global only.
    if (gErrLog)
        gErrLog->SetErrLogBeepVal(ErrLogBeepVal);
}

// The text "0" means the default of 20, not an empty stack, while another number below 1 is raised
// to 1: "-5" gives 1.
int32_t ReadMaxUndoRedo() {
    const QString text = GetSetting(kPrefrencesSection, QStringLiteral("MaxUndoRedo"));
    if (text == QLatin1String("0"))
        return 20;
    const std::optional<int32_t> v = ToLong(text);
    if (!v)
        return 20;
    // The stack needs room for at least one entry.
    return *v < 1 ? 1 : *v;
}

int32_t ReadGridDensity() {
    return ToLong(GetSetting(kPrefrencesSection, QStringLiteral("GridDensity"))).value_or(40);
}

bool ReadExpertModeStartup() {
    const QString text = GetSetting(kPrefrencesSection, QStringLiteral("Expert Mode Startup")).trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Any number but zero counts as true, so "-1" gives true and "0" false; text that is neither
    // word nor number ends in the default, true.
    if (const std::optional<double> v = NumericValue(text))
        return *v != 0;
    return true;
}

int32_t ReadShowTipsAtStartup() {
    return ToLong(GetSetting(kPrefrencesSection, QStringLiteral("Show Tips at Startup"))).value_or(1);
}

// Built on the first call and shared by all callers, so listeners can connect without regard to
// the order in which globals are initialised.
Notifier<>& PreferencesApplied() {
    static Notifier<> notifier;
    return notifier;
}
