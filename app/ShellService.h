#pragma once

#include <QUrl>

#include <functional>

// Asks the desktop to open an address (web page, mailto) with its default handler, shown
// normally. Tests replace the action to see what would have been opened.
bool ShellOpen(const QUrl& url);
void SetShellOpenAction(std::function<bool(const QUrl&)> action);
