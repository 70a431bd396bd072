/*
 * Serves texts from the built-in string table; an id without an entry throws instead of giving an
 * empty text.
 */
#include "app/clsResources.h"

#include "app/StringTable.h"
#include "math/AppError.h"

QString clsResources::GetResourceString(int32_t id) const {
    const auto text = FindBuiltInString(id);
    if (!text)
        throw AppError(errResourceNotFound, QStringLiteral("String resource %1 not found").arg(id));
    // The size is passed because a string_view need not end in a zero byte.
    return QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size()));
}

QString clsResources::LocaleName() const {
    return QStringLiteral("en-US");
}
