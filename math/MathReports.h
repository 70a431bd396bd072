#pragma once

#include <QString>

#include <functional>

// What the maths helpers tell besides the errors they raise: warnings about input they carry on
// past, and the few messages they show. The maths lie below the application core, so they speak
// through these two outlets, which the start routine connects to the error log and the message
// boxes. While an outlet is not connected, what goes to it is dropped.
using MathWarningSink = std::function<void(const QString& message)>;
using MathMessageSink = std::function<void(const QString& prompt, const QString& title)>;

// An empty function disconnects the outlet.
void SetMathWarningSink(MathWarningSink sink);
void SetMathMessageSink(MathMessageSink sink);

// "procedure: description" as a warning; a failure of the sink reaches the caller.
void MathWarning(const QString& message);
// A message with an OK button and its own title.
void MathMessage(const QString& prompt, const QString& title);
