#pragma once

#include <QLocale>
#include <QString>

// Qt's own texts (the standard buttons of message boxes, the file, colour and input dialogs) in
// the interface language, from the translation files Qt installs in its translations folder
// ("qtbase_de.qm"). A language Qt has no file for keeps Qt's English texts, without a message.
// The file dialogs also write their dates and sizes as the interface language does
// (InterfaceLocale); the numbers the editor itself writes and reads do not change with it.

// Makes Qt's texts those of localeName ("de-DE"): installs its translation, or removes the one in
// force for English, an empty name or a language without a file. Returns whether a translation is
// in force afterwards. Does nothing without an application object.
bool UseQtTranslation(const QString& localeName);

// The locale of the interface language last given to UseQtTranslation; the user's own locale
// while none, or a name no locale answers to, was given.
QLocale InterfaceLocale();
