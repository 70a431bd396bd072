#pragma once

#include <QString>

// The progress bar and the progress label that the owner hands to a reduction; either may be
// absent. The dialog backs them with its own widgets, tests with plain recorders.
class SimpProgressBar {
public:
    virtual ~SimpProgressBar() = default;
    virtual float Max() const = 0;
    virtual float Value() const = 0;
    virtual void SetMax(float Max) = 0;
    virtual void SetMin(float Min) = 0;
    virtual void SetValue(float Value) = 0;
};

class SimpProgressLabel {
public:
    virtual ~SimpProgressLabel() = default;
    virtual void SetCaption(const QString& Caption) = 0;
};
