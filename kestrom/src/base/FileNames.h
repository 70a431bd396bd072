#pragma once

#include <QString>
#include <filesystem>
#include <string>

namespace kestrom {

// Path rules shared by the world loader, the saver and the bitmap loader.
class FileNames {
public:
    // True for a bare file name that stays inside the folder it is looked up in: not empty, no
    // separator of either kind, not "." or "..", no NUL or control character, no drive colon.
    static bool IsPlainName(const std::string& name);
    // The entry of `folder` whose name equals `name` without regard to case (an exact match
    // wins); empty when there is none. Lets a file written as "bitmaps" be found as "Bitmaps".
    static QString FindNoCase(const QString& folder, const QString& name);
    // An existing folder for a path as callers pass it: as given, with backslashes read as
    // separators, and with its last part matched without regard to case. Empty when none exists.
    static QString ExistingFolder(const QString& path);
    // The engine's text (ANSI, possibly null) as a path.
    static QString FromEngine(const char* text);
    // A path as the system's file functions take it, in the file system's encoding.
    static std::filesystem::path Native(const QString& path);
    // Six letters and digits at random: the tail of a fresh name beside others, tried again when
    // taken.
    static QString RandomTail();
};

} // namespace kestrom
