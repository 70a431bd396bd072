/*
 * Holds one opener callback for the whole program and has a frame's button call it on click,
 * inside ReportFailuresOf.
 */
#include "panels/TextureEditButton.h"

#include "app/ErrorHandling.h"

#include <QBoxLayout>
#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

std::function<void(QWidget*)>& Opener() {
    static std::function<void(QWidget*)> open;
    return open;
}

} // namespace

void SetTextureMapEditorOpener(std::function<void(QWidget* owner)> open) {
    Opener() = std::move(open);
}

void ConnectEditTextureButton(QFrame& frame) {
    auto* button = frame.findChild<QPushButton*>(QStringLiteral("cmdEditTexture"));
    if (!button) {
        button = new QPushButton(&frame);
        button->setObjectName(QStringLiteral("cmdEditTexture"));
        if (!frame.layout())
            new QVBoxLayout(&frame);
        frame.layout()->addWidget(button);
    }
    // The opener is looked up at each click, so it may be set after the button is connected; while
    // none is set, a click opens nothing.
    QObject::connect(button, &QPushButton::clicked, button, [button] {
        ReportFailuresOf(QStringLiteral("Form1"), "cmdEditTexture_Click", [&] {
            if (Opener())
                Opener()(button->window());
        });
    });
}
