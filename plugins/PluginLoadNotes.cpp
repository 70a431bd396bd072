/*
 * Keeps two values in one settings section: the note of the file being loaded now, and a list, one
 * note a line, of files whose load never came to the clearing of its note. CollectPluginLoadNote
 * moves the first into the second, so it has to run before NotePluginLoading writes a new note
 * over the old one. Whole notes are compared to recognise an unchanged file, paths alone to find
 * older states of it.
 */
#include "plugins/PluginLoadNotes.h"

#include "app/SettingsStore.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStringList>

namespace {

const QString kSection = QStringLiteral("Plugin Loading");
const QString kLoadingKey = QStringLiteral("Loading");
const QString kStoppedKey = QStringLiteral("Stopped");

// A note names the file and what it was when it was loaded: "size<TAB>time<TAB>path".
QString NoteOf(const QString& path) {
    const QFileInfo info(path);
    return QString::number(info.size()) + QLatin1Char('\t') +
           QString::number(info.lastModified().toMSecsSinceEpoch()) + QLatin1Char('\t') +
           info.absoluteFilePath();
}

QString PathOfNote(const QString& note) {
    // Takes everything from the third field on, so a path that itself holds a tab comes back
    // whole.
    return note.section(QLatin1Char('\t'), 2);
}

QStringList StoppedNotes() {
    const QString text = GetSetting(kSection, kStoppedKey);
    // Splitting an empty text would give a list of one empty note instead of an empty list.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void SaveStoppedNotes(const QStringList& notes) {
    if (notes.isEmpty())
        DeleteSetting(kSection, kStoppedKey);
    else
        SaveSetting(kSection, kStoppedKey, notes.join(QLatin1Char('\n')));
}

} // namespace

void CollectPluginLoadNote() {
    const QString loading = GetSetting(kSection, kLoadingKey);
    if (loading.isEmpty())
        return;
    QStringList notes = StoppedNotes();
    // An older note of the same path goes first, so the list gains no second note for one file.
    notes.removeIf([&](const QString& n) { return PathOfNote(n) == PathOfNote(loading); });
    notes.append(loading);
    SaveStoppedNotes(notes);
    // Cleared only after the list is saved: if the editor ends in between, the note is collected
    // again at the next start, and the removal above keeps it single.
    DeleteSetting(kSection, kLoadingKey);
}

void NotePluginLoading(const QString& path) {
    SaveSetting(kSection, kLoadingKey, NoteOf(path));
}

void ClearPluginLoadingNote() {
    DeleteSetting(kSection, kLoadingKey);
}

bool PluginStoppedTheEditor(const QString& path) {
    QStringList notes = StoppedNotes();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const qsizetype i = notes.indexOf(NoteOf(path));
    if (i >= 0)
        return true;
    // A note of this file as it was before: it has changed, and gets its chance.
    if (notes.removeIf([&](const QString& n) { return PathOfNote(n) == absolute; }) > 0)
        SaveStoppedNotes(notes);
    return false;
}

void ForgetPluginStop(const QString& path) {
    QStringList notes = StoppedNotes();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (notes.removeIf([&](const QString& n) { return PathOfNote(n) == absolute; }) > 0)
        SaveStoppedNotes(notes);
}
