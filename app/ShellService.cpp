/*
 * Passes an address to a replaceable action or, while none is set, to the desktop through Qt.
 */
#include "app/ShellService.h"

#include <QDesktopServices>

namespace {
std::function<bool(const QUrl&)> g_open;
}

bool ShellOpen(const QUrl& url) {
    if (g_open)
        return g_open(url);
    return QDesktopServices::openUrl(url);
}

void SetShellOpenAction(std::function<bool(const QUrl&)> action) { g_open = std::move(action); }
