#pragma once

#include <QString>

// Looks at a plug-in file before the system loader maps it. The loader trusts the file's headers:
// a file cut short (an interrupted copy) has segments that reach past its end, and touching them
// kills the process. So the file must be a whole shared object of this machine's kind: its ELF
// header, its program headers and every segment's bytes, and its section headers and every
// section's bytes, inside the file.
//
// Empty when the file may be loaded; otherwise the reason, in the interface language.
QString SharedObjectFileProblem(const QString& path);
// Whether the file may be loaded, asked in no language (before the interface language is known).
bool IsWholeSharedObject(const QString& path);
