#pragma once

#include <QString>
#include <functional>

class QWidget;

// The one-line question box. It goes through one service so that tests can answer it without a
// modal window.
struct InputBoxRequest {
    QString prompt;
    QString title; // the application title when the caller gives none
    QString defaultText;
};

// Asks for one line of text; "" when the user cancelled or left the box empty.
QString InputBox(QWidget* owner, const QString& prompt, const QString& title = QString(),
                 const QString& defaultText = QString());

// Replaces the modal box by a function; an empty function brings the real box back.
void SetInputBoxResponder(std::function<QString(const InputBoxRequest&)> responder);
