#pragma once

#include <QString>
#include <optional>

// Path helpers. Both "/" and "\" separate folders, so paths written either way work.

// The text after the last separator; all of p when it has none.
QString GetFileName(const QString& p);

// The text before the last separator, or nothing when p has no folder part.
std::optional<QString> GetFolderName(const QString& p);

// Moves every file (not folders) of src into dst, replacing files of the same name, each in one
// step (across file systems through a copy beside its target). Returns true when at least one
// move failed; false also when src holds nothing.
bool MoveFolderFiles(const QString& src, const QString& dst);
