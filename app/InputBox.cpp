#include "app/InputBox.h"

#include "app/Captions.h"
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
    QInputDialog box(owner);
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowTitle(request.title);
    box.setLabelText(request.prompt);
    box.setTextValue(request.defaultText);
    // The box is as wide as its prompt asks: a longer title, in any language, would be cut. Its
    // column of controls is made when it is first measured.
    static_cast<void>(box.minimumSizeHint());
    KeepTitleWhole(box);
    return box.exec() == QDialog::Accepted ? box.textValue() : QString();
}

void SetInputBoxResponder(std::function<QString(const InputBoxRequest&)> responder) {
    Responder() = std::move(responder);
}
