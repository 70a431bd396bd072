/*
 * Holds one library handle for the whole process, opened by the first Resolve and kept until
 * Unload. The engine forwarders cache the addresses Resolve returns, so handle and cache must be
 * dropped together.
 */
#include "engine/KestromLibrary.h"

#include "math/AppError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <memory>

namespace {

QString g_path;
std::unique_ptr<QLibrary> g_library;

QString ExecutableDir() {
    // Qt knows the application's folder only once an application object exists; before that, the
    // link in /proc gives the executable's path, and the last part is cut off.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

QString DefaultPath() { return QDir(ExecutableDir()).filePath(QStringLiteral("libkestrom.so")); }

QLibrary& Library() {
    if (!g_library) {
        auto lib = std::make_unique<QLibrary>(KestromLibrary::LibraryPath());
        // The handle is stored only after a successful load, so a failed one leaves g_library
        // empty and the next call tries again.
        if (!lib->load())
            throw AppError(errFileNotFound, QStringLiteral("File not found: kestrom"));
        g_library = std::move(lib);
    }
    return *g_library;
}

} // namespace

void* KestromLibrary::Resolve(const char* name) {
    QFunctionPointer fn = Library().resolve(name);
    if (!fn)
        throw AppError(errEntryPointNotFound,
                       QStringLiteral("Can't find DLL entry point ") + QLatin1String(name) + QStringLiteral(" in kestrom"));
    return reinterpret_cast<void*>(fn);
}

void KestromLibrary::SetLibraryPath(const QString& path) {
    Unload();
    g_path = path;
}

QString KestromLibrary::LibraryPath() { return g_path.isEmpty() ? DefaultPath() : g_path; }

void KestromLibrary::Unload() {
    // The cached addresses point into the library, so they are cleared before it is unloaded.
    ResetEngineEntryPoints();
    if (g_library) {
        g_library->unload();
        g_library.reset();
    }
}
