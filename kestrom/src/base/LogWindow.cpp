/*
 * Holds the one progress counter the whole process shares, made on first use.
 */
#include "base/LogWindow.h"

namespace kestrom {

LogWindow& LogWindow::Get() {
    static LogWindow window;
    return window;
}

} // namespace kestrom
