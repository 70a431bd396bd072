#include "app/PictureRefusal.h"

#include "app/LocaleResources.h"
#include "engine/EngineLogLine.h"
#include "engine/Qor.h"

#include <QDir>
#include <array>

namespace {

// Texts by the engine's failure number (QOR_bitmap_get_load_failure, QOR_engine_get_unread_bitmap):
// none, no file, not a picture, unreadable, too large, broken, refused, a picture of the same name,
// a path with folders whose file name is not beside the world.
constexpr std::array<int, 9> kReasons = {806, 801, 802, 803, 804, 805, 806, 807, 808};
constexpr int32_t kUnreadable = 3;
constexpr int kStrPictureNotLoaded = 800;

} // namespace

QString PictureRefusal(int32_t failure) {
    const bool known = failure >= 0 && failure < static_cast<int32_t>(kReasons.size());
    QString text = GetLocaleString(kReasons[known ? static_cast<size_t>(failure) : 0]);
    // The unreadable file's text leads into the system's reason; alone it ends the sentence.
    if (text.endsWith(QLatin1Char(':')))
        text.back() = QLatin1Char('.');
    return text;
}

QString PictureRefusal() {
    const int32_t failure = QOR_bitmap_get_load_failure();
    const bool known = failure >= 0 && failure < static_cast<int32_t>(kReasons.size());
    QString text = GetLocaleString(kReasons[known ? static_cast<size_t>(failure) : 0]);
    if (failure == kUnreadable) {
        // The engine's log line ends in the system's own reason.
        const QString logged = LastEngineLogLine();
        if (!logged.isEmpty())
            text += QLatin1Char(' ') + logged.mid(logged.lastIndexOf(QStringLiteral(": ")) + 2);
    }
    return text;
}

QString PictureNotLoaded(const QString& file) {
    return GetLocaleString(kStrPictureNotLoaded) + QLatin1Char('\n') + QDir::toNativeSeparators(file) +
           QLatin1Char('\n') + PictureRefusal();
}
