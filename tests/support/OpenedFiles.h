#pragma once

// Which entries of a folder were opened, by any process, as the system tells it (inotify): every
// open shows, however short, so a test can tell that a FIFO or a device was never opened.
#include <QFile>
#include <QString>
#include <QStringList>
#include <sys/inotify.h>
#include <unistd.h>

class OpenedFiles {
public:
    explicit OpenedFiles(const QString& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        watching_ = fd_ >= 0 && inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN) >= 0;
    }
    ~OpenedFiles() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    OpenedFiles(const OpenedFiles&) = delete;
    OpenedFiles& operator=(const OpenedFiles&) = delete;

    bool Watching() const { return watching_; }

    // The entries opened since it was last asked, in order, once per open; the events are queued as
    // the opens happen, so all of them are there once the opening calls have returned.
    QStringList Names() {
        QStringList names;
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got <= 0)
                return names;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0)
                    names << QFile::decodeName(event->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int fd_ = -1;
    bool watching_ = false;
};
