#pragma once

#include "app/LanguageComponentAbi.h"
#include "app/LocaleStringSource.h"

#include <QLibrary>

// A language component bound by its absolute path in the program folder (never through the
// library search path, so no other file of the same name can stand in for it). The library
// stays loaded while the object lives.
class LanguageComponent final : public LocaleStringSource {
public:
    // Loads "Locale Resources/Sat<languageId>.so" under the program folder. Raises AppError
    // when the file is missing, cannot be loaded or lacks the entry point.
    explicit LanguageComponent(int32_t languageId);
    ~LanguageComponent() override;

    LanguageComponent(const LanguageComponent&) = delete;
    LanguageComponent& operator=(const LanguageComponent&) = delete;

    // Raises AppError errResourceNotFound for an id the component lacks, and another AppError
    // when its answer breaks the entry point's contract.
    QString GetResourceString(int32_t id) const override;
    // The name the component declares, empty when it declares none.
    QString LocaleName() const override;

    // "Locale Resources/Sat<languageId>.so", relative to the program folder.
    static QString RelativePath(int32_t languageId);
    static QString AbsolutePath(int32_t languageId);
    // The folder of the language components under the program folder.
    static QString Folder();
    // The locale name ("de-DE") the component file at path declares; empty when the file cannot
    // be loaded or declares none.
    static QString LocaleNameOf(const QString& path);

private:
    QLibrary library_;
    SatGetResourceStringFn getString_ = nullptr;
    QString localeName_;
};
