/*
 * Puts into words why a world file was refused. A file that cannot be opened for reading is
 * explained by the system's reason, whatever kind the engine gave; only a readable one gets the
 * text of the engine's kind, after its path. The engine's own line goes to the log by a separate
 * call.
 */
#include "app/WorldLoadFailure.h"

#include "app/ErrLog.h"
#include "engine/QorEngine.h"

#include <QDir>

namespace {

constexpr int32_t kStrFileNotOpened = 871, kStrEmpty = 953, kStrCutShort = 954, kStrNotAWorld = 955,
                  kStrDamaged = 956, kStrVersion = 957, kStrTooLarge = 958, kStrNotRead = 959,
                  kStrChanged = 960, kStrNotOpened = 961, kStrRefused = 962;

} // namespace

QString WorldLoadFailureReason(int32_t kind, InterfaceText text) {
    switch (kind) {
    case QOR_LOAD_FAILURE_NONE:
        // WorldNotLoadedLine relies on the empty text to recognise this kind.
        return QString();
    case QOR_LOAD_FAILURE_NOT_OPENED:
        return text(kStrNotOpened);
    case QOR_LOAD_FAILURE_EMPTY:
        return text(kStrEmpty);
    case QOR_LOAD_FAILURE_NOT_A_WORLD:
        return text(kStrNotAWorld);
    case QOR_LOAD_FAILURE_CUT_SHORT:
        return text(kStrCutShort);
    case QOR_LOAD_FAILURE_DAMAGED:
        return text(kStrDamaged);
    case QOR_LOAD_FAILURE_VERSION:
        return text(kStrVersion);
    case QOR_LOAD_FAILURE_TOO_LARGE:
        return text(kStrTooLarge);
    case QOR_LOAD_FAILURE_NOT_READ:
        return text(kStrNotRead);
    case QOR_LOAD_FAILURE_CHANGED:
        return text(kStrChanged);
    default:
        // A kind of a later engine, or a refused call: refused all the same.
        return text(kStrRefused);
    }
}

QString WorldNotLoadedLine(const QString& file, int32_t kind, InterfaceText text) {
    const QString native = QDir::toNativeSeparators(file);
    const QString unreadable = ReadReason(file, text);
    // One arg call with both texts fills the places in a single pass, so a path such as a%2b keeps
    // its %2 instead of having the reason put there.
    if (!unreadable.isEmpty())
        return text(kStrFileNotOpened).arg(native, unreadable);
    const QString reason = WorldLoadFailureReason(kind, text);
    // With the kind for no failure the reason is empty, and the general refusal keeps the line
    // from ending at the colon.
    return native + QStringLiteral(": ") + (reason.isEmpty() ? text(kStrRefused) : reason);
}

void LogEngineLineOfRefusal(const QString& engineLine) {
    if (!engineLine.isEmpty())
        LogEventQuietly(engineLine, ErrLog::vbLogEventTypeWarning);
}
