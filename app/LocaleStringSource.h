#pragma once

#include <QString>
#include <cstdint>

// A source of interface texts in one language: the built-in table or a language component.
class LocaleStringSource {
public:
    virtual ~LocaleStringSource() = default;

    // The text of string id in the source's language. Raises AppError when the source cannot
    // give it (missing id, broken component).
    virtual QString GetResourceString(int32_t id) const = 0;

    // The BCP 47 name of the source's language and country ("de-DE"); empty when it declares
    // none.
    virtual QString LocaleName() const = 0;
};
