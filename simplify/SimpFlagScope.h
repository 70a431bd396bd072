#pragma once

// Sets a flag for the span of a scope and clears it again on every path, errors included.
class SimpFlagScope {
public:
    explicit SimpFlagScope(bool& Flag) : flag_(Flag) { flag_ = true; }
    ~SimpFlagScope() { flag_ = false; }
    SimpFlagScope(const SimpFlagScope&) = delete;
    SimpFlagScope& operator=(const SimpFlagScope&) = delete;

private:
    bool& flag_;
};
