#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// The newest line of the engine's log, whole, or "" when the log is empty. A line may name several
// paths, each as long as the system allows (a failed save names the world and the file it could
// not write, then the system's reason at the end), so no fixed room holds every line.
QString LastEngineLogLine();

// The same through `read`, the engine's QOR_engine_get_last_log_line as a program declares it (the
// viewer calls the engine library itself).
template <class Read>
QString WholeEngineLogLine(Read read) {
    constexpr std::size_t kFirstRoom = 1024;
    // Far beyond any line the engine writes; stops the search should the call misbehave.
    constexpr std::size_t kMostRoom = std::size_t{1} << 24;
    // The engine fills at most the room given less one: a line that fills it may go on.
    for (std::size_t room = kFirstRoom;; room *= 4) {
        std::vector<char> line(room, '\0');
        if (read(line.data(), static_cast<int32_t>(room)) != 1)
            return QString();
        const std::size_t length = std::strlen(line.data());
        if (length + 1 < room || room >= kMostRoom)
            return QString::fromLocal8Bit(line.data(), static_cast<qsizetype>(length));
    }
}
