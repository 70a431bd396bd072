#include "plugins/PluginVerdicts.h"

#include "app/SettingsStore.h"
#include "plugins/PluginLibrary.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <algorithm>
#include <sys/stat.h>
#include <time.h>

namespace {

const QString kSection = QStringLiteral("Plugin Checks");
const QString kKey = QStringLiteral("Verdicts");
// A refusal kind that earlier editors kept and this one no longer makes.
constexpr const char* kCutShortOfOld = "cut short";

QString StopName(PluginStop stop) {
    switch (stop) {
    case PluginStop::AtStart:
        return QStringLiteral("start");
    case PluginStop::InCall:
        return QStringLiteral("call");
    case PluginStop::None:
        break;
    }
    return QString();
}

PluginStop StopOf(const QString& name) {
    if (name == QLatin1String("start"))
        return PluginStop::AtStart;
    if (name == QLatin1String("call"))
        return PluginStop::InCall;
    return PluginStop::None;
}

QJsonObject ToJson(const PluginVerdict& v) {
    QJsonArray refusal;
    if (v.refusal.Refused()) {
        refusal.append(PluginRefusal::NameOf(v.refusal.kind));
        for (const QString& d : v.refusal.details)
            refusal.append(d);
    }
    QJsonObject o{{QStringLiteral("digest"), v.digest}, {QStringLiteral("stamp"), v.stamp}};
    if (!v.signature.isEmpty())
        o.insert(QStringLiteral("signature"), v.signature);
    if (!refusal.isEmpty())
        o.insert(QStringLiteral("refusal"), refusal);
    if (v.stop != PluginStop::None)
        o.insert(QStringLiteral("stop"), StopName(v.stop));
    if (v.unfinished > 0)
        o.insert(QStringLiteral("unfinished"), v.unfinished);
    if (v.version != 0)
        o.insert(QStringLiteral("version"), v.version);
    if (!v.name.isEmpty())
        o.insert(QStringLiteral("name"), v.name);
    if (v.again)
        o.insert(QStringLiteral("again"), true);
    return o;
}

PluginVerdict FromJson(const QJsonObject& o) {
    PluginVerdict v;
    v.digest = o.value(QStringLiteral("digest")).toString();
    v.signature = o.value(QStringLiteral("signature")).toString();
    v.stamp = o.value(QStringLiteral("stamp")).toString();
    const QJsonArray refusal = o.value(QStringLiteral("refusal")).toArray();
    v.again = o.value(QStringLiteral("again")).toBool();
    if (!refusal.isEmpty()) {
        const QString kind = refusal.first().toString();
        if (kind == QLatin1String(kCutShortOfOld)) {
            // Earlier editors kept a check that files before it shortened as "cut short": it counted
            // for nothing and was checked again in a program of its own, as a time-out is.
            v.refusal.kind = PluginRefusalKind::Hung;
            v.again = true;
        } else if (!PluginRefusal::KindNamed(kind, v.refusal.kind) || !v.refusal.Refused()) {
            // A refusal of a kind this editor does not know is no verdict: the file is checked again.
            v.stamp.clear();
        }
        for (qsizetype i = 1; i < refusal.size(); ++i)
            v.refusal.details.append(refusal.at(i).toString());
    }
    v.stop = StopOf(o.value(QStringLiteral("stop")).toString());
    v.unfinished = std::max(0, o.value(QStringLiteral("unfinished")).toInt());
    v.version = o.value(QStringLiteral("version")).toInt();
    v.name = o.value(QStringLiteral("name")).toString();
    return v;
}

// The verdicts the store holds now, as it keeps them; none when it holds none it can read.
QJsonObject StoredNow() {
    return QJsonDocument::fromJson(GetSetting(kSection, kKey).toUtf8()).object();
}

// Held while an editor reads the store's verdicts and writes them back, so that no other editor's
// write comes between.
QString LockFile() {
    const QFileInfo store(SettingsStoreFile());
    return store.absoluteDir().filePath(store.completeBaseName() + QStringLiteral(" plug-in verdicts.lock"));
}

} // namespace

PluginVerdicts PluginVerdicts::Read() {
    PluginVerdicts verdicts;
    // A store that cannot be read as verdicts holds none: every file is checked again.
    const QJsonObject all = StoredNow();
    for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
        const PluginVerdict verdict = FromJson(it.value().toObject());
        verdicts.byPath_.insert(it.key(), verdict);
        verdicts.read_.insert(it.key(), ToJson(verdict));
    }
    return verdicts;
}

bool PluginVerdicts::Write() {
    QHash<QString, QJsonObject> changed;
    for (auto it = byPath_.cbegin(); it != byPath_.cend(); ++it) {
        const QJsonObject mine = ToJson(it.value());
        const auto read = read_.constFind(it.key());
        if (read == read_.cend() || read.value() != mine)
            changed.insert(it.key(), mine);
    }
    QStringList forgotten;
    for (auto it = read_.cbegin(); it != read_.cend(); ++it)
        if (!byPath_.contains(it.key()))
            forgotten.append(it.key());
    // Without the lock (another editor holds it for longer than any write takes) the write goes on:
    // a stop not kept would let the file stop the editor again.
    QLockFile lock(LockFile());
    constexpr int kLockWaitMs = 5000;
    (void)lock.tryLock(kLockWaitMs);
    QJsonObject all = StoredNow();
    const QString stop = QStringLiteral("stop");
    const QString digest = QStringLiteral("digest");
    for (auto it = changed.begin(); it != changed.end(); ++it) {
        const QJsonObject stored = all.value(it.key()).toObject();
        const bool stopChangedHere = read_.value(it.key()).value(stop) != it.value().value(stop);
        if (!stopChangedHere && stored.value(digest) == it.value().value(digest)) {
            if (stored.contains(stop))
                it.value().insert(stop, stored.value(stop));
            else
                it.value().remove(stop);
        }
        all.insert(it.key(), it.value());
    }
    for (const QString& path : forgotten)
        all.remove(path);
    if (!changed.isEmpty() || !forgotten.isEmpty()) {
        const bool written =
            all.isEmpty() ? DeleteSetting(kSection, kKey)
                          : SaveSetting(kSection, kKey,
                                        QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Compact)));
        if (!written)
            return false;
    }
    for (auto it = changed.cbegin(); it != changed.cend(); ++it)
        read_.insert(it.key(), it.value());
    for (const QString& path : forgotten)
        read_.remove(path);
    // Every file's stop as the store holds it for the same contents, whether this copy wrote it or
    // not: what the load decides must not hang on whether a file's record changed for another reason.
    for (auto it = byPath_.begin(); it != byPath_.end(); ++it) {
        const QJsonObject stored = all.value(it.key()).toObject();
        if (stored.value(digest).toString() != it.value().digest)
            continue;
        it.value().stop = StopOf(stored.value(stop).toString());
        QJsonObject read = read_.value(it.key());
        if (stored.contains(stop))
            read.insert(stop, stored.value(stop));
        else
            read.remove(stop);
        read_.insert(it.key(), read);
    }
    return true;
}

PluginVerdict* PluginVerdicts::Find(const QString& path) {
    const auto it = byPath_.find(path);
    return it == byPath_.end() ? nullptr : &it.value();
}

void PluginVerdicts::Set(const QString& path, const PluginVerdict& verdict) {
    byPath_.insert(path, verdict);
}

void PluginVerdicts::Keep(const QStringList& files, const std::vector<PluginCheckVerdict>& checked) {
    for (qsizetype i = 0; i < files.size() && static_cast<size_t>(i) < checked.size(); ++i) {
        PluginVerdict* verdict = Find(files[i]);
        if (!verdict)
            continue;
        const PluginCheckVerdict& found = checked[static_cast<size_t>(i)];
        verdict->refusal = found.refusal;
        verdict->version = found.version;
        verdict->name = found.name;
        switch (verdict->refusal.kind) {
        case PluginRefusalKind::Hung:
        case PluginRefusalKind::Killed:
            verdict->again = true;
            if (++verdict->unfinished >= 2)
                verdict->refusal.kind = verdict->refusal.kind == PluginRefusalKind::Hung
                                            ? PluginRefusalKind::HungAgain
                                            : PluginRefusalKind::KilledAgain;
            break;
        case PluginRefusalKind::NotReached:
        case PluginRefusalKind::CheckNotRun:
            break;
        default:
            verdict->unfinished = 0;
            verdict->again = false;
            break;
        }
        const bool kept = !verdict->refusal.Refused() || verdict->refusal.FilesOwn();
        verdict->stamp = kept ? PluginCheckStamp() : QString();
    }
}

QStringList PluginVerdicts::ToCheckAgain(const QStringList& files) const {
    QStringList again;
    for (const QString& file : files) {
        const auto kept = byPath_.constFind(file);
        // A verdict kept before the editor noted it tells by its refusal.
        if (kept != byPath_.cend() &&
            (kept->again || kept->unfinished > 0 || kept->refusal.kind == PluginRefusalKind::Hung))
            again.append(file);
    }
    return again;
}

bool PluginVerdicts::SomeNotReached(const QStringList& files) const {
    return std::any_of(files.begin(), files.end(), [&](const QString& file) {
        const auto kept = byPath_.constFind(file);
        return kept != byPath_.cend() && kept->refusal.kind == PluginRefusalKind::NotReached;
    });
}

void PluginVerdicts::KeepOnly(const QString& folder, const QStringList& present) {
    const QString absolute = QDir(folder).absolutePath();
    byPath_.removeIf([&](const QHash<QString, PluginVerdict>::iterator& it) {
        return QFileInfo(it.key()).absolutePath() == absolute && !present.contains(it.key());
    });
}

bool PluginVerdict::Holds() const {
    // A file that did not finish at two checks runs no faster for another version of the check, of
    // the layout or of Qt: that refusal outlives a change of them.
    if (refusal.kind == PluginRefusalKind::HungAgain || refusal.kind == PluginRefusalKind::KilledAgain)
        return true;
    return stamp == PluginCheckStamp() && (!refusal.Refused() || refusal.FilesOwn());
}

QString PluginFileSignature(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QString();
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    constexpr time_t kSettledSeconds = 2;
    if (st.st_ctim.tv_sec + kSettledSeconds > now.tv_sec)
        return QString();
    return QStringLiteral("%1:%2:%3:%4.%5:%6.%7")
        .arg(st.st_dev)
        .arg(st.st_ino)
        .arg(st.st_size)
        .arg(st.st_mtim.tv_sec)
        .arg(st.st_mtim.tv_nsec)
        .arg(st.st_ctim.tv_sec)
        .arg(st.st_ctim.tv_nsec);
}

QString PluginFileDigest(const QString& path) {
    QFile file(path);
    // A cryptographic hash that Qt computes fast: a changed file is never taken for the same.
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}
