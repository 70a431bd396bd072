#pragma once

#include "app/LocaleStringSource.h"

// Error number of a string id that the table does not hold.
inline constexpr int32_t errResourceNotFound = 326;

// The built-in string source: the program's own table, language 409.
class clsResources final : public LocaleStringSource {
public:
    // Raises AppError errResourceNotFound for an id outside the table.
    QString GetResourceString(int32_t id) const override;
    // "en-US".
    QString LocaleName() const override;
};
