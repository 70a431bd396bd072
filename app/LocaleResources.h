#pragma once

#include "app/LocaleStringSource.h"
#include "app/Notifier.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// Interface language: the bound string source, the message table and the language list.
//
// A language id is the platform locale id's hexadecimal digits read as a decimal number: 409
// is locale 0x409 (English, United States), 407 is locale 0x407. Language 409 is served by the
// built-in table; any other by the component "Locale Resources/Sat<id>.so" in the program
// folder (see app/LanguageComponentAbi.h).

// The interface language in force; 0 until the first SetAppLCID.
extern int32_t APP_LCID;
// The application title (string 602), also the title of message boxes without their own.
extern QString gAppTitle;
// The message table; entries the language does not fill stay empty.
extern std::array<QString, 181> gStr;
// Languages offered by the preferences window: 409 first, then one per component found.
extern std::vector<int32_t> SupportedLCIDs;
// The file behind each entry of SupportedLCIDs, by position: a component's file name in the
// language folder, empty for the built-in table. An entry without one stands for the component
// its id binds ("Sat<id>.so"), or the built-in table for 409.
extern std::vector<QString> SupportedLanguageFiles;
// The bound string source; null until the first binding.
extern std::unique_ptr<LocaleStringSource> gResources;

// Makes newId the interface language: binds its source, refills gStr and gAppTitle and tells
// the plug-ins (LanguageChanged). Does nothing when newId is already in force. An id that is not
// a language id (0 or negative) means 409; an id whose component cannot be bound falls back to
// 409 after an information message. A failing listener is raised to the caller.
void SetAppLCID(int32_t newId);

// Emitted by SetAppLCID once the new language's texts are in place. The plug-in system listens
// while plug-ins are loaded (a plug-in's failure is its own, reported by name); a listener's failure
// reaches SetAppLCID's caller.
Notifier<>& LanguageChanged();

// Binds the source of APP_LCID, refills the message table and gives Qt's own texts the
// language the source declares (English for 409 or a component that declares none). Called by
// SetAppLCID.
void LoadLocaleResources();

// Fills gAppTitle and gStr from the bound source.
void LoadMessageTable();

// The text of string id from the bound source. Never raises: a text the source cannot give is
// logged as an error and comes back empty.
QString GetLocaleString(int32_t id);

// Lists the installed language components into SupportedLCIDs and SupportedLanguageFiles.
void GetAllSupportedLanguages();

// The name of each entry of SupportedLCIDs, in order, as the language list shows it: the
// language and country in their own language, then in English ("Deutsch (Deutschland) - German
// (Germany)"), from the locale its file declares. An entry whose locale is unknown shows its
// file's name; entries that would show the same name add their file's name to tell them apart.
QStringList SupportedLanguageNames();
