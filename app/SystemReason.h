#pragma once

#include "app/LocaleResources.h"

#include <QString>
#include <cstdint>

// The texts of the string table in the interface language, by id: the editor's GetLocaleString,
// or a program's own reading of the same table (the viewer's).
using InterfaceText = QString (*)(int32_t id);

// The system's reason for a failed file operation, for messages in the interface language: the
// common causes (no such file, access denied, a full disk, a read-only disk, another disk, in use,
// a folder where a file was meant, a name already taken) in the interface language alone; any
// other cause in the system's words.
QString SystemReason(int error, InterfaceText text);
inline QString SystemReason(int error) {
    return SystemReason(error, GetLocaleString);
}

// Why the file at `path` cannot be opened to be read, for messages in the interface language as
// SystemReason says it (anything else that is no plain file said as such); "" when it can be.
// Never waits on what it finds (a FIFO is not opened).
QString ReadReason(const QString& path, InterfaceText text);
inline QString ReadReason(const QString& path) {
    return ReadReason(path, GetLocaleString);
}

// Whether a small file can be written (and its bytes handed to the disk) in folder: 0 when it
// can, else the system's error number. For finding out why something else could not write
// there, where it did not say.
int WriteProbe(const QString& folder);
