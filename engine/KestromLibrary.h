#pragma once

#include <QString>

// The engine library, loaded on first use from the executable's folder (or from the path set
// here). Entry points are resolved by name on first call, as a declared library would be:
// a missing library raises error 53 "File not found: kestrom", a missing entry point error 453
// "Can't find DLL entry point <name> in kestrom".
class KestromLibrary {
public:
    // Resolves one entry point, loading the library first when needed. Never returns null.
    static void* Resolve(const char* name);

    // Uses another library file from now on (tests use libraries that lack entry points).
    // Unloads the current one and forgets every resolved entry point. An empty path restores
    // the default.
    static void SetLibraryPath(const QString& path);
    static QString LibraryPath();

    static void Unload();
};

// Forgets every cached entry point; the next call of each resolves it again.
void ResetEngineEntryPoints();
