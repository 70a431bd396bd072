#include "engine/EngineLogLine.h"

#include "engine/QorEngine.h"

#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kFirstRoom = 1024;
// Far beyond any line the engine writes; stops the search should the call misbehave.
constexpr std::size_t kMostRoom = std::size_t{1} << 24;

} // namespace

QString LastEngineLogLine() {
    // The engine fills at most the room given less one: a line that fills it may go on.
    for (std::size_t room = kFirstRoom;; room *= 4) {
        std::vector<char> line(room, '\0');
        if (QOR_engine_get_last_log_line(line.data(), static_cast<int32_t>(room)) != 1)
            return QString();
        const std::size_t length = std::strlen(line.data());
        if (length + 1 < room || room >= kMostRoom)
            return QString::fromLocal8Bit(line.data(), static_cast<qsizetype>(length));
    }
}
