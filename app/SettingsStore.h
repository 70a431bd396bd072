#pragma once

#include <QString>

// The per-user settings store of application "Orvane 2.0": values are texts under a section
// and a key. ORVANE_SETTINGS_FILE names an INI file to use instead of the user's store
// (tests never touch the user's settings).
QString GetSetting(const QString& section, const QString& key, const QString& defaultValue = QString());
bool HasSetting(const QString& section, const QString& key);
// Returns false when the store could not be written.
bool SaveSetting(const QString& section, const QString& key, const QString& value);
bool DeleteSetting(const QString& section, const QString& key = QString());

// The file the store lives in; what the program keeps beside its settings goes in its folder.
QString SettingsStoreFile();

inline const QString kSettingsApplication = QStringLiteral("Orvane 2.0");
