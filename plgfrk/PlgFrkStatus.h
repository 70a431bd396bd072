#pragma once

#include <QString>
#include <cstdint>

// The result of every operation of the two plug-in interfaces: success, or a failure with an
// error number, a description and a source (the trace of where it arose). The editor turns a
// failure of a plug-in into an error of its own with the same three parts.
struct PlgFrkStatus {
    // Success.
    static constexpr int32_t kOk = 0;
    // An operation of the interface that this editor does not provide (yet): a reserved entry.
    static constexpr int32_t kNotAvailable = 445;
    // A plug-in's operation ended by an exception instead of returning a status.
    static constexpr int32_t kException = 440;
    // A host operation called from another thread than the editor's: refused, nothing done.
    static constexpr int32_t kOtherThread = 1100;
    // Undo, Redo, New, Open or Close asked for while the editor replays an Undo or Redo (from
    // inside a plug-in's own Undo or Redo, say): refused, nothing done.
    static constexpr int32_t kReplaying = 1101;

    int32_t Number = kOk;
    QString Description;
    QString Source;

    bool Succeeded() const { return Number == kOk; }
    bool Failed() const { return Number != kOk; }

    static PlgFrkStatus Ok() { return {}; }
    static PlgFrkStatus Failure(int32_t number, const QString& description, const QString& source) {
        return {number, description, source};
    }
    // The status of a reserved entry: number kNotAvailable, description "Not available",
    // source the operation's name.
    static PlgFrkStatus NotAvailable(const QString& operation) {
        return {kNotAvailable, QStringLiteral("Not available"), operation};
    }
};
