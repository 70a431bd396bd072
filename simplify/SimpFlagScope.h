#pragma once

// Sets a flag (to true, or to the value given) for the span of a scope and clears it again on
// every path, errors included.
class SimpFlagScope {
public:
    explicit SimpFlagScope(bool& Flag, bool Value = true) : flag_(Flag) { flag_ = Value; }
    ~SimpFlagScope() { flag_ = false; }
    SimpFlagScope(const SimpFlagScope&) = delete;
    SimpFlagScope& operator=(const SimpFlagScope&) = delete;

private:
    bool& flag_;
};
