// A language component for the tests: language 407 with a handful of texts. Text 576 is
// longer than the host's first buffer so that the host must ask twice.
#include "app/LanguageComponentAbi.h"

#include <cstring>
#include <string_view>

namespace {

struct Entry {
    int32_t id;
    std::string_view text;
};

constexpr Entry kTexts[] = {
    {100, "Neu"},
    {320, "Alle unterstützten Dateien"},
    {332, "Änderungen speichern?"},
    {576, "Wenn Sie die Schritte auflisten, die zu dem Fehler geführt haben, vereinfacht das unsere "
          "Fehlersuche erheblich. Bitte nehmen Sie sich daher etwas Zeit, die letzten Aktionen zu "
          "nennen, die zu dem Fehler geführt haben. Jede Einzelheit hilft uns, den Fehler schneller "
          "zu finden und zu beheben."},
    {602, "Orvane 2.0 c (Deutsch)"},
};

} // namespace

extern "C" int32_t Sat_GetResourceString(int32_t id, char* buffer, int32_t size) {
    for (const Entry& e : kTexts) {
        if (e.id != id)
            continue;
        const auto length = static_cast<int32_t>(e.text.size());
        if (buffer && size > 0) {
            const int32_t copied = length < size ? length : size - 1;
            std::memcpy(buffer, e.text.data(), static_cast<std::size_t>(copied));
            buffer[copied] = '\0';
        }
        return length;
    }
    return -1;
}
