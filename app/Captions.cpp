#include "app/Captions.h"

#include "app/LocaleResources.h"

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

namespace {

void SetText(QWidget* form, const char* name, int id) {
    QWidget* w = form->findChild<QWidget*>(QLatin1String(name));
    if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(GetLocaleString(id));
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(GetLocaleString(id));
}

} // namespace

void SetCaptions_formError(QWidget* form) {
    form->setWindowTitle(GetLocaleString(470));
    SetText(form, "cmdQuit", 471);
    SetText(form, "cmdEmailReport", 472);
    SetText(form, "Label3", 473);
    SetText(form, "Label2", 474);
    SetText(form, "Label1", 475);
}

void SetCaptions_formSplash(QWidget*) {}
