#pragma once

#include "support/SmallDisk.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>

// A fresh folder on another file system than the folder given, for the life of the object, for
// tests of files that a rename cannot move between the two: a folder of the shared memory file
// system when that is another one, else a small file system of its own where one can be mounted.
// Found() is false only when this machine offers no second file system; Reason() then says so,
// for the test's skip message.
class OtherFileSystem {
public:
    explicit OtherFileSystem(const QString& besides);

    bool Found() const { return !path_.isEmpty(); }
    const std::string& Reason() const { return reason_; }
    QString Path() const { return path_; }

private:
    std::unique_ptr<QTemporaryDir> shared_;
    std::unique_ptr<SmallDisk> disk_;
    QString path_;
    std::string reason_;
};
