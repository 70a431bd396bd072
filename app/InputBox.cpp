#include "app/InputBox.h"

#include "app/LocaleResources.h"

#include <QInputDialog>

namespace {

std::function<QString(const InputBoxRequest&)>& Responder() {
    static std::function<QString(const InputBoxRequest&)> responder;
    return responder;
}

} // namespace

QString InputBox(QWidget* owner, const QString& prompt, const QString& title, const QString& defaultText) {
    const InputBoxRequest request{prompt, title.isEmpty() ? gAppTitle : title, defaultText};
    if (Responder())
        return Responder()(request);
    bool ok = false;
    const QString text = QInputDialog::getText(owner, request.title, request.prompt, QLineEdit::Normal,
                                               request.defaultText, &ok);
    return ok ? text : QString();
}

void SetInputBoxResponder(std::function<QString(const InputBoxRequest&)> responder) {
    Responder() = std::move(responder);
}
