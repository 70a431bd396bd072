#pragma once

#include <QString>

#include <cstdint>
#include <exception>
#include <string>

// The one failure type of every layer. It lives in the bottom folder because the maths' arithmetic
// guards are the first to raise it.

// Run-time error numbers the editor raises and recognises.
enum ErrNumber : int32_t {
    errInvalidArgument = 5,
    errOverflow = 6,
    errOutOfMemory = 7,
    errSubscriptOutOfRange = 9,
    errDivisionByZero = 11,
    errTypeMismatch = 13,
    errInternal = 51,
    errFileNotFound = 53,
    errPathFileAccess = 75,
    errEntryPointNotFound = 453,
};

// Source text of an error that no procedure has traced yet. Trace lines always read
// "Orvane.<object>.<procedure>", so this can never equal one.
inline const QString kDefaultErrSource = QStringLiteral("OrvaneEditorCore");

// A failure: number, source (the trace of procedures it passed) and description.
class AppError : public std::exception {
public:
    AppError(int32_t number, QString description, QString source = kDefaultErrSource)
        : number_(number), description_(std::move(description)), source_(std::move(source)),
          what_(description_.toStdString()) {}

    int32_t Number() const { return number_; }
    const QString& Description() const { return description_; }
    const QString& Source() const { return source_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    int32_t number_;
    QString description_;
    QString source_;
    std::string what_;
};
