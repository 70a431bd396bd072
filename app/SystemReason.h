#pragma once

#include <QString>

// The system's reason for a failed file operation, for messages in the interface language: the
// common causes (no such file, access denied, a full disk, a read-only disk, another disk, in use)
// in the interface language alone; any other cause in the system's words.
QString SystemReason(int error);

// Whether a small file can be written (and its bytes handed to the disk) in folder: 0 when it
// can, else the system's error number. For finding out why something else could not write
// there, where it did not say.
int WriteProbe(const QString& folder);
