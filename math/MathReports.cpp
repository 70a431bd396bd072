/*
 * Keeps the two outlets and forwards each message to its sink, or drops it while the sink is
 * empty.
 */
#include "math/MathReports.h"

#include <utility>

namespace {

// Constructed on first use, so a sink can be set even during static initialisation.
MathWarningSink& WarningSink() {
    static MathWarningSink sink;
    return sink;
}

MathMessageSink& MessageSink() {
    static MathMessageSink sink;
    return sink;
}

} // namespace

void SetMathWarningSink(MathWarningSink sink) {
    WarningSink() = std::move(sink);
}

void SetMathMessageSink(MathMessageSink sink) {
    MessageSink() = std::move(sink);
}

void MathWarning(const QString& message) {
    if (const MathWarningSink& sink = WarningSink())
        sink(message);
}

void MathMessage(const QString& prompt, const QString& title) {
    if (const MathMessageSink& sink = MessageSink())
        sink(prompt, title);
}
