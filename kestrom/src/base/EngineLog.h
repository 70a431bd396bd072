#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace kestrom {

// The engine's diagnostic log, kept in memory: the newest lines, oldest dropped first. Loaders and
// savers write one line per failure so a caller told only "-1" can find out why.
class EngineLog {
public:
    static EngineLog& Get();

    void Add(std::string line);
    // The newest line, or nullptr when nothing was logged.
    const std::string* Last() const;
    size_t Count() const { return lines_.size(); }

private:
    static constexpr size_t kKeep = 256;
    std::deque<std::string> lines_;
};

} // namespace kestrom
