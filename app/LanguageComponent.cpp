#include "app/LanguageComponent.h"

#include "app/ProgramFolder.h"
#include "app/clsResources.h"
#include "math/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <dlfcn.h>
#include <vector>

namespace {

constexpr int32_t errDllLoad = 48;
// No interface text comes near this; a larger claim is a broken component, not a text.
constexpr int32_t kMaxTextBytes = 1 << 20;

// The locale name a loaded library declares through its entry point; empty when it has none or
// declares none.
QString DeclaredLocaleName(SatGetLocaleNameFn getName) {
    if (!getName)
        return QString();
    // A locale name is a few letters; anything longer is not one.
    std::array<char, 64> buffer{};
    const int32_t n = getName(buffer.data(), static_cast<int32_t>(buffer.size()));
    if (n > 0 && n < static_cast<int32_t>(buffer.size()))
        return QString::fromUtf8(buffer.data(), n);
    return QString();
}

} // namespace

LanguageComponent::LanguageComponent(int32_t languageId) {
    const QString path = AbsolutePath(languageId);
    // QLibrary would try other prefixes and suffixes for a missing file; insist on this one.
    if (!QFileInfo(path).isFile())
        throw AppError(errFileNotFound, QStringLiteral("File not found: ") + path);
    library_.setFileName(path);
    if (!library_.load())
        throw AppError(errDllLoad,
                       QStringLiteral("Cannot load ") + path + QStringLiteral(": ") + library_.errorString());
    getString_ = reinterpret_cast<SatGetResourceStringFn>(library_.resolve(SAT_GET_RESOURCE_STRING_NAME));
    if (!getString_) {
        library_.unload();
        throw AppError(errEntryPointNotFound,
                       QStringLiteral("Entry point " SAT_GET_RESOURCE_STRING_NAME " not found in ") + path);
    }
    localeName_ =
        DeclaredLocaleName(reinterpret_cast<SatGetLocaleNameFn>(library_.resolve(SAT_GET_LOCALE_NAME_NAME)));
}

LanguageComponent::~LanguageComponent() {
    library_.unload();
}

QString LanguageComponent::GetResourceString(int32_t id) const {
    const auto broken = [id] {
        return AppError(errInternal,
                        QStringLiteral("Language component gave an invalid answer for string %1").arg(id));
    };
    std::array<char, 256> small{};
    const int32_t n = getString_(id, small.data(), static_cast<int32_t>(small.size()));
    if (n == -1)
        throw AppError(errResourceNotFound, QStringLiteral("String resource %1 not found").arg(id));
    if (n < 0 || n > kMaxTextBytes)
        throw broken();
    if (n < static_cast<int32_t>(small.size()))
        return QString::fromUtf8(small.data(), n);

    std::vector<char> large(static_cast<std::size_t>(n) + 1);
    if (getString_(id, large.data(), n + 1) != n)
        throw broken();
    return QString::fromUtf8(large.data(), n);
}

QString LanguageComponent::LocaleName() const {
    return localeName_;
}

QString LanguageComponent::RelativePath(int32_t languageId) {
    return QStringLiteral("Locale Resources/Sat%1.so").arg(languageId);
}

QString LanguageComponent::AbsolutePath(int32_t languageId) {
    return QDir(ProgramFolder()).absoluteFilePath(RelativePath(languageId));
}

QString LanguageComponent::Folder() {
    return QDir(ProgramFolder()).absoluteFilePath(QStringLiteral("Locale Resources"));
}

QString LanguageComponent::LocaleNameOf(const QString& path) {
    if (!QFileInfo(path).isFile())
        return QString();
    // The system's loader counts the opens of one file: closing this one leaves a component bound
    // to the file loaded, and nothing stays loaded that would stand in for a file put at that path
    // later. (Unloading a QLibrary here would unload the bound component's library too.)
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle)
        return QString();
    const QString name =
        DeclaredLocaleName(reinterpret_cast<SatGetLocaleNameFn>(dlsym(handle, SAT_GET_LOCALE_NAME_NAME)));
    dlclose(handle);
    return name;
}
