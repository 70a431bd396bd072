/*
 * Keeps log lines in one queue for the whole process: Add drops the front when full, Last reads
 * the back.
 */
#include "base/EngineLog.h"

namespace kestrom {

EngineLog& EngineLog::Get() {
    static EngineLog log;
    return log;
}

void EngineLog::Add(std::string line) {
    if (lines_.size() == kKeep)
        lines_.pop_front();
    lines_.push_back(std::move(line));
}

const std::string* EngineLog::Last() const {
    return lines_.empty() ? nullptr : &lines_.back();
}

} // namespace kestrom
