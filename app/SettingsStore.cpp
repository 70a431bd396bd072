/*
 * Keeps texts in an INI file through QSettings. Each call opens its own short-lived store object,
 * so nothing is held here between calls and a changed environment variable counts from the next
 * call on. The writing calls sync before they report.
 */
#include "app/SettingsStore.h"

#include <QSettings>

#include <memory>

namespace {

std::unique_ptr<QSettings> OpenStore() {
    const QString file = qEnvironmentVariable("ORVANE_SETTINGS_FILE");
    if (!file.isEmpty())
        return std::make_unique<QSettings>(file, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orvane"),
                                       kSettingsApplication);
}

QString PathOf(const QString& section, const QString& key) { return section + QLatin1Char('/') + key; }

} // namespace

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue) {
    const auto store = OpenStore();
    const QVariant v = store->value(PathOf(section, key));
    // A key stored with an empty text is still valid and comes back empty; the default serves only
    // a missing key.
    return v.isValid() ? v.toString() : defaultValue;
}

QString SettingsStoreFile() { return OpenStore()->fileName(); }

bool HasSetting(const QString& section, const QString& key) { return OpenStore()->contains(PathOf(section, key)); }

bool SaveSetting(const QString& section, const QString& key, const QString& value) {
    const auto store = OpenStore();
    store->setValue(PathOf(section, key), value);
    // setValue changes memory only, so the status can tell of a failed write only after this.
    store->sync();
    return store->status() == QSettings::NoError;
}

bool DeleteSetting(const QString& section, const QString& key) {
    const auto store = OpenStore();
    // An empty key removes the section with all its keys; with the section empty too, QSettings
    // removes everything.
    store->remove(key.isEmpty() ? section : PathOf(section, key));
    store->sync();
    return store->status() == QSettings::NoError;
}
