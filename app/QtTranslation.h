#pragma once

#include <QString>

// Qt's own texts (the standard buttons of message boxes, the file, colour and input dialogs) in
// the interface language, from the translation files Qt installs in its translations folder
// ("qtbase_de.qm"). A language Qt has no file for keeps Qt's English texts, without a message.

// Makes Qt's texts those of localeName ("de-DE"): installs its translation, or removes the one in
// force for English, an empty name or a language without a file. Returns whether a translation is
// in force afterwards. Does nothing without an application object.
bool UseQtTranslation(const QString& localeName);
