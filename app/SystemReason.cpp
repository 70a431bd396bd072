#include "app/SystemReason.h"

#include "app/LocaleResources.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int kDiskFull = 818, kReadOnly = 819, kDenied = 820;

} // namespace

QString SystemReason(int error) {
    const QString system = QString::fromLocal8Bit(std::strerror(error));
    int own = 0;
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        own = kDiskFull;
        break;
    case EROFS:
        own = kReadOnly;
        break;
    case EACCES:
    case EPERM:
        own = kDenied;
        break;
    default:
        return system;
    }
    return GetLocaleString(own) + QStringLiteral(" (") + system + QLatin1Char(')');
}

int WriteProbe(const QString& folder) {
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".orvane-probe-XXXXXX")));
    errno = 0;
    if (!probe.open())
        return errno != 0 ? errno : EIO;
    // A page straight to the file, so that a disk with no block left says so at once.
    const QByteArray page(4096, '\0');
    errno = 0;
    if (::write(probe.handle(), page.constData(), static_cast<size_t>(page.size())) != page.size())
        return errno != 0 ? errno : ENOSPC;
    return 0;
}
