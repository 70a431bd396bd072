#pragma once

#include "plugins/PluginCheckRuns.h"
#include "plugins/PluginRefusal.h"

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// What the editor keeps, in the settings store, of each plug-in file it has checked: the digest of
// the file's contents, the check's verdict (PluginCheck.h) and whether the file stopped the editor
// since. A verdict holds for the same contents only: an unchanged library is never checked again,
// and a refused one is refused with its reason until it changes.
enum class PluginStop {
    None,
    // While the editor loaded the file or started its plug-in up.
    AtStart,
    // In a later call of its plug-in.
    InCall,
};

struct PluginVerdict {
    // BLAKE2b-256 of the file's contents, in hexadecimal.
    QString digest;
    // The file as the system saw it when the digest was made (PluginFileSignature), or empty.
    QString signature;
    // The check it was made by (PluginCheckStamp()).
    QString stamp;
    PluginRefusal refusal;
    PluginStop stop = PluginStop::None;
    // The checks in a row that its time ran out on, each with the whole time limit, or that were
    // ended from outside (the starts whose check did not come to it count for nothing): at the
    // second its refusal is kept.
    int unfinished = 0;
    // What a plug-in the check passed answered, for the editor to judge before it loads the file.
    int32_t version = 0;
    QString name = QString();
    // Its next check runs in a program of its own: its last one ran out of time or was ended from
    // outside.
    // A start whose check did not come to it keeps that.
    bool again = false;

    // Whether it holds as it is, made by this editor's check and kept; otherwise the file is checked.
    bool Holds() const;
};

class PluginVerdicts {
public:
    // The verdicts kept in the settings store.
    static PluginVerdicts Read();
    // Keeps the verdicts of the files changed since they were read (or last written), each over
    // what the store holds at that moment, and forgets those of the files forgotten here: another
    // editor's verdicts of other files stay, and so does a stop it kept meanwhile for a file's same
    // contents, unless this copy changed that file's stop itself. Then this copy holds the stops the
    // store holds for the contents it has, whether or not it wrote them. False when the store could
    // not be written.
    bool Write();

    // The verdict kept for path, or null.
    PluginVerdict* Find(const QString& path);
    void Set(const QString& path, const PluginVerdict& verdict);
    // Forgets the verdicts of the files in folder that are not among present.
    void KeepOnly(const QString& folder, const QStringList& present);

    // Takes the verdicts of a check of files, in their order, into the kept ones. Only what the
    // file itself did is kept for its contents; a refusal for a cause that may lie outside it (a
    // library it needs, the time, a signal sent from outside, the check program) holds for this
    // start only. A file that did not finish at two checks in a row, each time with the whole limit
    // or ended from outside (the checks that did not come to it count for nothing), is refused for
    // that until it changes: no start waits for it again.
    void Keep(const QStringList& files, const std::vector<PluginCheckVerdict>& checked);
    // Of files to check, those whose last check ran out of time or was ended from outside: they are
    // checked in programs of their own.
    QStringList ToCheckAgain(const QStringList& files) const;
    // Whether the last check did not come to some of files.
    bool SomeNotReached(const QStringList& files) const;

private:
    QHash<QString, PluginVerdict> byPath_;
    // Each file's verdict as read or last written, as the store keeps it: what differs from it is
    // what this copy changed.
    QHash<QString, QJsonObject> read_;
};

// The digest of a file's contents (as PluginVerdict keeps it); empty when it cannot be read.
QString PluginFileDigest(const QString& path);
// What tells, without reading it, that a file is the one whose digest was made: its device, inode,
// size, time of change and time of status change. The last is set by the system at every write or
// change of the others, and cannot be set back, so a file that still has the signature still has
// its contents. Empty for a file changed in the last seconds, whose next change could fall in the
// same tick of the system's clock: it is read again next time.
QString PluginFileSignature(const QString& path);
