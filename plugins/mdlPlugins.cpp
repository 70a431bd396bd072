#include "plugins/mdlPlugins.h"

#include "app/ErrLog.h"
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/ProgramFolder.h"
#include "plgfrk/PlgFrk.h"
#include "plugins/PluginCall.h"
#include "plugins/PluginCheck.h"
#include "plugins/PluginCheckProgress.h"
#include "plugins/PluginCrashNotes.h"
#include "plugins/PluginLibrary.h"
#include "plugins/PluginLoaderExit.h"
#include "plugins/PluginThread.h"
#include "plugins/PluginVerdicts.h"
#include "plugins/PluginWindowHost.h"
#include "plugins/SharedObjectCheck.h"
#include "plugins/mdlPluginsLanguage.h"
#include "scene/Document.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "undo/WorldChanged.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {

const QString kModule = QStringLiteral("mdlPlugins");

// Message table entries of the loader's reasons and of the failure reports.
constexpr int32_t kSystemCouldNotLoad = 764;
constexpr int32_t kExportsNoPlugin = 765;
constexpr int32_t kOtherLayout = 766;
constexpr int32_t kNotCreatedBecause = 767;
constexpr int32_t kNoVersion = 768;
constexpr int32_t kPluginFailedIn = 769;
constexpr int32_t kErrorLine = 770;
constexpr int32_t kNoMoreCalls = 771;
constexpr int32_t kUnloaded = 772;
constexpr int32_t kNotCreated = 776;
constexpr int32_t kOtherQt = 778;
constexpr int32_t kANamedPipe = 780;
constexpr int32_t kADevice = 781;
constexpr int32_t kThrewWhileLoading = 786;
constexpr int32_t kStoppedWhileLoading = 787;
constexpr int32_t kLoadTookTooLong = 788;
constexpr int32_t kStoppedTheEditor = 789;
constexpr int32_t kTryAgain = 790;
constexpr int32_t kNameTaken = 791;
constexpr int32_t kStoppedInStep = 795;
constexpr int32_t kStepTookTooLong = 796;
constexpr int32_t kCheckNotRun = 797;
constexpr int32_t kStoppedTheEditorInACall = 798;
constexpr int32_t kCheckedAgain = 851;
constexpr int32_t kNotReached = 852;
constexpr int32_t kNotCheckedFiles = 853;
constexpr int32_t kNotCheckedAgain = 880;
constexpr int32_t kKilledWhileLoading = 856;
constexpr int32_t kKilledInStep = 857;
constexpr int32_t kFilesNotLoaded = 858;
constexpr int32_t kAndMoreInTheLog = 859;

// The viewport events are stopped together: they come at event rate.
const QString kViewportEvents = QStringLiteral("viewport events");

struct LoadedPlugin {
    QString file;
    // The name it told at load: the identity no second file may take.
    QString name;
    // Declared before the plug-in, so that it outlives it.
    std::shared_ptr<IZULtoPlgFrk> host;
    std::unique_ptr<IPlgFrktoZUL> plugin;
    // The notices and events the plug-in failed in: it gets no more of them.
    QSet<QString> stopped;
    // The operations whose failure the user has been shown.
    QSet<QString> shown;
};

std::vector<LoadedPlugin> gTable;
int32_t gCount = 0;
// The plug-ins hear of language changes while they are loaded.
Connection gLanguageNotice;

LoadedPlugin& Entry(int32_t index) {
    if (index < 1 || index > gCount || !gTable[static_cast<size_t>(index - 1)].plugin)
        throw AppError(errSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    return gTable[static_cast<size_t>(index - 1)];
}

// The plug-in's name, or "" when it cannot tell: for messages that must not fail themselves.
QString NameForMessage(IPlgFrktoZUL& plugin) {
    QString name;
    const PlgFrkStatus status =
        PlgFrkGuarded(QStringLiteral("PluginName"), [&] { return plugin.PluginName(&name); });
    return status.Succeeded() ? name : QString();
}

QString Label(const QString& name, const QString& file) {
    const QString fileName = QFileInfo(file).fileName();
    return name.isEmpty() ? QLatin1Char('\'') + fileName + QLatin1Char('\'')
                          : QLatin1Char('\'') + name + QStringLiteral("' (") + fileName + QLatin1Char(')');
}

QString ErrorLine(const AppError& error) {
    return GetLocaleString(kErrorLine).arg(QString::number(error.Number()), error.Description());
}

// What a load refuses: each file logged as it comes, and all of them told in one box at the load's
// end, however many there are, with the files the check did not come to.
class LoadRefusals {
public:
    // A file refused with its path and the reason (and more for the log).
    void Refuse(const QString& file, const QString& reason, const QString& logged = QString()) {
        const QString message = gStr[157] + QStringLiteral(": ") + file + QLatin1Char('\n') + reason;
        LogEventQuietly(logged.isEmpty() ? message : message + QLatin1Char('\n') + logged,
                        ErrLog::vbLogEventTypeError);
        messages_.append(message);
    }
    // Files the check could not check: why, once for all of them.
    void Unchecked(const QString& file, const PluginRefusal& refusal);
    void Tell() const;

private:
    QStringList messages_;
    QStringList unchecked_;
    QString whyUnchecked_;
};

// The name is a plug-in's identity (its band's record, the lookup by name): the first file keeps
// it. The plug-in loaded before that took the name, or null; a plug-in that tells no name takes none.
const LoadedPlugin* NameTakenBy(const QString& name) {
    if (name.isEmpty())
        return nullptr;
    const auto taken = std::find_if(gTable.begin(), gTable.end(),
                                    [&](const LoadedPlugin& entry) { return entry.name == name; });
    return taken == gTable.end() ? nullptr : &*taken;
}

// Refuses a plug-in for what it answers: a version this editor does not accept (messages 155 and
// 156), or a name a plug-in loaded before it took. Whether it was refused.
bool RefusedForAnswers(LoadRefusals& refusals, const QString& file, int32_t version, const QString& name) {
    if (!PluginVersionAccepted(version)) {
        // Named by its file, as every refusal of the box is: plug-ins of one name may be many.
        refusals.Refuse(file,
                        gStr[155] + QStringLiteral(" '") + name + QStringLiteral("' ") + gStr[156] +
                            QStringLiteral(" 2"),
                        QStringLiteral("PluginVersion ") + QString::number(version));
        return true;
    }
    if (const LoadedPlugin* taken = NameTakenBy(name)) {
        refusals.Refuse(file, GetLocaleString(kNameTaken).arg(name, taken->file));
        return true;
    }
    return false;
}

// A refusal of the check or of the load, in the interface language. One whose cause may lie outside
// the file says that the file is checked again.
QString ReasonOf(const PluginRefusal& refusal) {
    const QString first = refusal.details.value(0);
    const QString second = refusal.details.value(1);
    const bool atLoad = first == QLatin1String(kPluginStepLoad);
    QString reason;
    switch (refusal.kind) {
    case PluginRefusalKind::None:
        return QString();
    case PluginRefusalKind::NotLoaded:
        reason = GetLocaleString(kSystemCouldNotLoad).arg(first);
        break;
    case PluginRefusalKind::Threw:
        reason = GetLocaleString(kThrewWhileLoading).arg(first);
        break;
    case PluginRefusalKind::NoFactory:
        reason =
            GetLocaleString(kExportsNoPlugin)
                .arg(QLatin1String(kPlgFrkLayoutVersionSymbol), QLatin1String(kPlgFrkCreatePluginSymbol));
        break;
    case PluginRefusalKind::OtherLayout:
        reason = GetLocaleString(kOtherLayout).arg(first).arg(kPlgFrkLayoutVersion);
        break;
    case PluginRefusalKind::OtherQt:
        reason = GetLocaleString(kOtherQt).arg(first, second);
        break;
    case PluginRefusalKind::NotCreated:
        reason =
            first.isEmpty() ? GetLocaleString(kNotCreated) : GetLocaleString(kNotCreatedBecause).arg(first);
        break;
    case PluginRefusalKind::NoVersion:
        reason = GetLocaleString(kNoVersion).arg(first);
        break;
    case PluginRefusalKind::Stopped:
        reason = atLoad ? GetLocaleString(kStoppedWhileLoading).arg(second)
                        : GetLocaleString(kStoppedInStep).arg(first, second);
        break;
    case PluginRefusalKind::Hung:
    case PluginRefusalKind::HungAgain:
        reason = atLoad || first.isEmpty() ? GetLocaleString(kLoadTookTooLong).arg(second)
                                           : GetLocaleString(kStepTookTooLong).arg(first, second);
        break;
    case PluginRefusalKind::Killed:
    case PluginRefusalKind::KilledAgain:
        reason = atLoad || first.isEmpty() ? GetLocaleString(kKilledWhileLoading).arg(second)
                                           : GetLocaleString(kKilledInStep).arg(first, second);
        break;
    case PluginRefusalKind::NotReached:
        reason = GetLocaleString(kNotReached).arg(first);
        break;
    case PluginRefusalKind::CheckNotRun:
        reason = GetLocaleString(kCheckNotRun).arg(first);
        break;
    }
    if (refusal.kind == PluginRefusalKind::HungAgain || refusal.kind == PluginRefusalKind::KilledAgain)
        return reason + QLatin1Char(' ') + GetLocaleString(kNotCheckedAgain);
    return refusal.FilesOwn() ? reason : reason + QLatin1Char(' ') + GetLocaleString(kCheckedAgain);
}

void LoadRefusals::Unchecked(const QString& file, const PluginRefusal& refusal) {
    // Why the check gave no verdict, as the first such file's refusal says.
    if (unchecked_.isEmpty())
        whyUnchecked_ = refusal.kind == PluginRefusalKind::NotReached
                            ? GetLocaleString(kNotReached).arg(refusal.details.value(0))
                            : GetLocaleString(kCheckNotRun).arg(refusal.details.value(0));
    unchecked_.append(file);
}

// One refusal is told as it is; several under a line that counts every file the box is about. Each
// list shows as many as a box can (the log has each one), so that the box stays within the screen.
void LoadRefusals::Tell() const {
    constexpr qsizetype kMostShown = 10;
    const auto capped = [](const QStringList& items) {
        QStringList shown = items.mid(0, kMostShown);
        if (items.size() > kMostShown)
            shown.append(GetLocaleString(kAndMoreInTheLog).arg(items.size() - kMostShown));
        return shown;
    };
    QStringList parts;
    if (messages_.size() == 1 && unchecked_.isEmpty()) {
        parts.append(messages_.first());
    } else if (!messages_.isEmpty()) {
        const QStringList listed =
            QStringList{GetLocaleString(kFilesNotLoaded).arg(messages_.size() + unchecked_.size())} +
            capped(messages_);
        parts.append(listed.join(QStringLiteral("\n\n")));
    }
    if (!unchecked_.isEmpty()) {
        const QString heading = whyUnchecked_ + QLatin1Char('\n') + GetLocaleString(kNotCheckedFiles);
        LogEventQuietly(heading + QLatin1Char('\n') + unchecked_.join(QLatin1Char('\n')),
                        ErrLog::vbLogEventTypeError);
        parts.append(heading + QLatin1Char('\n') + capped(unchecked_).join(QLatin1Char('\n')));
    }
    if (!parts.isEmpty())
        MsgBox(parts.join(QStringLiteral("\n\n")), vbOKOnly | vbInformation);
}

// The kind of a special file named like a plug-in (a named pipe, a device, a socket): reading it
// would hang or fail. 0 for a regular file (or a link to one), and for one the system cannot tell
// (a broken link), whose reading says why it fails.
mode_t SpecialKind(const QString& file) {
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return 0;
    return st.st_mode & S_IFMT;
}

// A file that stopped the editor when it last ran: the user is told, and may try it again. No is
// the answer Return gives: loading it again may stop the editor again.
bool TryAgainAfterStop(const QString& file, PluginStop stop) {
    const QString message =
        gStr[157] + QStringLiteral(": ") + file + QLatin1Char('\n') +
        GetLocaleString(stop == PluginStop::InCall ? kStoppedTheEditorInACall : kStoppedTheEditor);
    LogEventQuietly(message, ErrLog::vbLogEventTypeError);
    return MsgBox(message + QLatin1Char('\n') + GetLocaleString(kTryAgain),
                  vbYesNo | vbExclamation | vbDefaultButton2) == vbYes;
}

// Keeps the note of the file whose library is loaded, or whose plug-in (index) is started up, while
// it runs; whatever ends the editor meanwhile leaves the note for the next start, but for a crash in
// another plug-in's code.
class StartingNote {
public:
    StartingNote(const QString& file, int32_t index) { NotePluginStarting(file, index); }
    ~StartingNote() { ClearPluginStarting(); }
    StartingNote(const StartingNote&) = delete;
    StartingNote& operator=(const StartingNote&) = delete;

private:
    // exit() meanwhile ends the editor as the file's doing (its note names it), at once with the
    // library's status; only the check programs left behind are ended first, as the editor's end
    // does.
    const PluginLoaderEndsAtOnce endsAtOnce_{&KillLeftBehindChecks};
};

// What a file is, when it cannot be a plug-in library of this machine: a named pipe or device, or
// no whole shared object. Empty for a file that may be loaded.
QString FileProblem(const QString& file) {
    if (const mode_t kind = SpecialKind(file))
        return GetLocaleString(kind == S_IFIFO ? kANamedPipe : kADevice);
    // The system loader trusts what it maps: a file cut short would kill the program.
    return SharedObjectFileProblem(file);
}

// Brings file's kept verdict up to its contents; whether it holds as it is, made by this editor's
// check (otherwise the file is to be checked).
bool VerdictHolds(PluginVerdicts& verdicts, const QString& file) {
    PluginVerdict* kept = verdicts.Find(file);
    // A file the system still sees as it was is not read again.
    const QString signature = PluginFileSignature(file);
    const bool same = kept && !signature.isEmpty() && kept->signature == signature;
    const QString digest = same ? kept->digest : PluginFileDigest(file);
    // A changed file is another library: what the old one did counts no more.
    if (!kept || kept->digest != digest) {
        verdicts.Set(file, PluginVerdict{digest, signature, QString(), {}, PluginStop::None});
        kept = verdicts.Find(file);
    }
    kept->signature = signature;
    return kept->Holds();
}

// The folder the plug-ins are loaded from.
QString PluginFolder() {
    return QDir(ProgramFolder()).filePath(QStringLiteral("plugins"));
}

// The check of the plug-in folder's new and changed files, begun ahead of the load.
struct BegunChecks {
    QString folder;
    QStringList files;
    PluginVerdicts verdicts;
    // The files looked at (the others were special files then), and those being checked.
    QStringList considered;
    QStringList unchecked;
    std::unique_ptr<PluginChecks> checks;
};
std::unique_ptr<BegunChecks> gBegun;

// Reads the kept verdicts, with the stops noted since, and begins the check of every file of the
// folder that is new, changed, or was checked by another version of the check. Nothing here is
// told to the user: the reasons are made at the load, in the interface language of then. Special
// files are not opened, and files that are no whole library of this machine not checked.
std::unique_ptr<BegunChecks> BeginChecks(const QString& folder, const QStringList& files) {
    auto begun = std::make_unique<BegunChecks>();
    begun->folder = folder;
    begun->files = files;
    // The notes before the verdicts: another editor keeps a note's stop in the verdicts before it
    // removes the note, so what this one finds in neither was in neither.
    const std::vector<PluginStopNote> notes = CollectPluginStopNotes();
    begun->verdicts = PluginVerdicts::Read();
    for (const PluginStopNote& note : notes) {
        if (note.stop == PluginStop::None)
            continue;
        if (PluginVerdict* kept = begun->verdicts.Find(note.file))
            kept->stop = note.stop;
        else
            begun->verdicts.Set(
                note.file,
                PluginVerdict{
                    PluginFileDigest(note.file), PluginFileSignature(note.file), QString(), {}, note.stop});
    }
    // A stop is kept at once, before the check is waited for, and its note goes only then: an
    // editor ended during the check loses none.
    if (begun->verdicts.Write())
        RemovePluginStopNotes(notes);
    begun->verdicts.KeepOnly(begun->folder, begun->files);
    for (const QString& file : begun->files) {
        if (SpecialKind(file))
            continue;
        const bool holds = VerdictHolds(begun->verdicts, file);
        // A file that is no whole library of this machine the load refuses itself, from the file,
        // at every start while it stays so: no check is started for it.
        if (!holds && !IsWholeSharedObject(file))
            continue;
        begun->considered.append(file);
        if (!holds)
            begun->unchecked.append(file);
    }
    begun->checks = std::make_unique<PluginChecks>(begun->unchecked, QDeadlineTimer::Forever,
                                                   begun->verdicts.ToCheckAgain(begun->unchecked),
                                                   begun->verdicts.SomeNotReached(begun->unchecked));
    return begun;
}

// Waits for checks with the events going on; once that takes more than a moment, a small window
// names the files being checked and the time the start may still wait for them.
std::vector<PluginCheckVerdict> WaitFor(PluginChecks& checks) {
    constexpr int kMomentMs = 700;
    QElapsedTimer waited;
    waited.start();
    std::unique_ptr<PluginCheckProgress> progress;
    return checks.Wait([&] {
        const QStringList files = checks.FilesAtHand();
        if (waited.elapsed() < kMomentMs || files.isEmpty())
            return;
        if (!progress)
            progress = std::make_unique<PluginCheckProgress>();
        progress->Show(files, static_cast<int>((checks.LatestEnd().remainingTime() + 999) / 1000));
    });
}

// The kept verdicts of the plug-in folder's files brought up to date, from the check begun ahead
// when it was begun for the same files. A file that is no regular file or no whole library of this
// machine gets its reason in problems instead, as it is told again at each start.
PluginVerdicts VerdictsFor(const QString& folder, const QStringList& files,
                           QHash<QString, QString>& problems) {
    std::unique_ptr<BegunChecks> begun = std::move(gBegun);
    if (!begun || begun->folder != folder || begun->files != files)
        begun = BeginChecks(folder, files);
    begun->verdicts.Keep(begun->unchecked, WaitFor(*begun->checks));
    // What has changed since the check began (a file that could not be a plug-in then) is checked
    // now.
    QStringList late;
    for (const QString& file : files) {
        const QString reason = FileProblem(file);
        if (!reason.isEmpty())
            problems.insert(file, reason);
        else if (!begun->considered.contains(file) && !VerdictHolds(begun->verdicts, file))
            late.append(file);
    }
    // In the start's check's time to come to files: a file found late begins no later than one found first.
    if (!late.isEmpty()) {
        PluginChecks checks(late, begun->checks->TimeOver(), begun->verdicts.ToCheckAgain(late),
                            begun->verdicts.SomeNotReached(late));
        begun->verdicts.Keep(late, WaitFor(checks));
    }
    begun->verdicts.Write();
    return std::move(begun->verdicts);
}

// Logs a failure of plug-in k and shows message (unless once and the operation was shown).
void Report(int32_t k, const QString& operation, const AppError& error, bool once,
            const QString& message) noexcept {
    try {
        LoadedPlugin& entry = gTable.at(static_cast<size_t>(k - 1));
        LogEventQuietly(QStringLiteral("Plug-in %1 (%2) failed in %3\r\n Error %4: %5\r\n %6")
                            .arg(PluginLabel(k), entry.file, operation, QString::number(error.Number()),
                                 error.Description(), error.Source()),
                        ErrLog::vbLogEventTypeError);
        if (once && entry.shown.contains(operation))
            return;
        entry.shown.insert(operation);
        MsgBox(message, vbOKOnly | vbExclamation);
    } catch (...) {
    }
}

QString FailureMessage(int32_t k, const QString& operation, const AppError& error) {
    return GetLocaleString(kPluginFailedIn).arg(PluginLabel(k), operation) + QLatin1Char('\n') +
           ErrorLine(error);
}

// One step of a plug-in's start-up: a failure is logged and shown with message 158, and the
// start-up goes on. False after a failure.
bool StartUpStep(int32_t k, const QString& operation, const std::function<void()>& body) {
    try {
        body();
        return true;
    } catch (...) {
        const AppError e = CurrentError();
        Report(k, operation, e, true,
               gStr[158] + QStringLiteral(": ") + PluginLabel(k) + QLatin1Char('\n') + ErrorLine(e));
        return false;
    }
}

// Calls operation on plug-in k as one start-up step.
template <class Call> bool StartUpCall(int32_t k, const QString& operation, Call&& call) {
    return StartUpStep(k, operation,
                       [&] { CallPlugin(k, operation, [&] { return call(*Entry(k).plugin); }); });
}

void SetUpToolbarPlugin(int32_t k, PluginWindowHost& window) {
    QWidget* frame = nullptr;
    StartUpCall(k, QStringLiteral("ToolbarFrame"), [&](IPlgFrktoZUL& p) { return p.ToolbarFrame(&frame); });
    if (!frame)
        return;
    // Each step on its own: the band comes even when the plug-in cannot tell its name, and the
    // plug-in is told its holder and band even when one of those calls fails.
    QString name;
    StartUpCall(k, QStringLiteral("PluginName"), [&](IPlgFrktoZUL& p) { return p.PluginName(&name); });
    PluginToolbarPlace place;
    if (!StartUpStep(k, QStringLiteral("PlacePluginToolbar"),
                     [&] { place = window.PlacePluginToolbar(*frame, name); }))
        return;
    StartUpCall(k, QStringLiteral("ToolbarFrameIndex"),
                [&](IPlgFrktoZUL& p) { return p.ToolbarFrameIndex(place.frameIndex); });
    StartUpCall(k, QStringLiteral("ToolbarFlag29"), [&](IPlgFrktoZUL& p) { return p.ToolbarFlag29(0); });
    StartUpCall(k, QStringLiteral("ToolbarBandIndex"),
                [&](IPlgFrktoZUL& p) { return p.ToolbarBandIndex(place.bandIndex); });
    QString caption;
    // Without its caption the band still gets its entry, named after the plug-in, so that the
    // user can hide and show it.
    if (!StartUpCall(k, QStringLiteral("ToolbarMenuCaption"),
                     [&](IPlgFrktoZUL& p) { return p.ToolbarMenuCaption(&caption); }))
        caption = name.isEmpty() ? GetFileTitle(Entry(k).file) : name;
    StartUpStep(k, QStringLiteral("AddToolbarBandsEntry"),
                [&] { window.AddToolbarBandsEntry(place.frameIndex, caption, k); });
}

void SetUpFileFormatPlugin(int32_t k, PluginWindowHost& window) {
    const auto entryFor = [&](const char* supportsOperation, auto supports, auto add) {
        bool offered = false;
        if (!StartUpCall(k, QLatin1String(supportsOperation),
                         [&](IPlgFrktoZUL& p) { return (p.*supports)(&offered); }) ||
            !offered)
            return;
        QString name;
        if (StartUpCall(k, QStringLiteral("PluginName"),
                        [&](IPlgFrktoZUL& p) { return p.PluginName(&name); }))
            StartUpStep(k, QStringLiteral("AddMenuEntry"), [&] { add(name); });
    };
    entryFor("SupportsImport", &IPlgFrktoZUL::SupportsImport,
             [&](const QString& name) { window.AddImportEntry(name, k); });
    entryFor("SupportsExport", &IPlgFrktoZUL::SupportsExport,
             [&](const QString& name) { window.AddExportEntry(name, k); });
}

// A plug-in stopped from event after failing in it: reported once, naming it, traced with this
// module's procedure.
void StopAfterFailure(int32_t k, const QString& event, const QString& operation, const char* procedure) {
    const AppError e = CurrentError();
    const AppError traced(e.Number(), e.Description(),
                          BuildErrorSource(e.Source(), kModule, QString::fromLatin1(procedure)));
    gTable[static_cast<size_t>(k - 1)].stopped.insert(event);
    Report(k, operation, traced, true,
           FailureMessage(k, operation, traced) + QLatin1Char('\n') + GetLocaleString(kNoMoreCalls));
}

// Walks the table for a notice. A plug-in that fails in it is reported and told no more of it; the
// others are told all the same, and nothing reaches the caller.
template <class Body> void Notify(const QString& operation, const char* procedure, Body&& body) {
    // Plug-ins already released hear nothing more. The table is read afresh at each step: a
    // report's message box lets other events run.
    for (int32_t k = 1; k <= gCount; ++k) {
        LoadedPlugin& entry = gTable[static_cast<size_t>(k - 1)];
        if (!entry.plugin || entry.stopped.contains(operation))
            continue;
        IPlgFrktoZUL& plugin = *entry.plugin;
        try {
            CallPlugin(k, operation, [&] { return body(plugin); });
        } catch (...) {
            StopAfterFailure(k, operation, operation, procedure);
        }
    }
}

// Walks the plug-ins that want viewport events now. A failing plug-in is reported once, with its
// name and file, and left out of viewport events from then on.
template <class Body> void ViewportEvent(const char* procedure, Body&& body) {
    for (int32_t k = 1; k <= gCount; ++k) {
        LoadedPlugin& entry = gTable[static_cast<size_t>(k - 1)];
        if (!entry.plugin || entry.stopped.contains(kViewportEvents))
            continue;
        IPlgFrktoZUL& plugin = *entry.plugin;
        QString operation = QStringLiteral("WantsViewPortEvents");
        try {
            bool wants = false;
            CallPlugin(k, operation, [&] { return plugin.WantsViewPortEvents(&wants); });
            if (wants)
                body(k, plugin, operation);
        } catch (...) {
            StopAfterFailure(k, kViewportEvents, operation, procedure);
        }
    }
}

bool ViewportMouse(const char* procedure, bool mouseUp, int16_t& viewport, int16_t& button, int16_t& shift,
                   float& x, float& y) {
    bool handled = false;
    ViewportEvent(procedure, [&](int32_t k, IPlgFrktoZUL& plugin, QString& operation) {
        bool answer = false;
        operation = mouseUp ? QStringLiteral("ViewPortMouseUp") : QStringLiteral("ViewPortMouseMove");
        if (mouseUp)
            CallPlugin(k, operation,
                       [&] { return plugin.ViewPortMouseUp(viewport, button, shift, x, y, &answer); });
        else
            CallPlugin(k, operation,
                       [&] { return plugin.ViewPortMouseMove(viewport, button, shift, x, y, &answer); });
        handled = handled || answer;
    });
    return handled;
}

} // namespace

int32_t PluginCount() {
    return gCount;
}

IPlgFrktoZUL& PluginTable(int32_t index) {
    return *Entry(index).plugin;
}

bool PluginLoaded(int32_t index) {
    return index >= 1 && index <= gCount && gTable[static_cast<size_t>(index - 1)].plugin;
}

QString PluginFile(int32_t index) {
    if (index < 1 || index > gCount)
        throw AppError(errSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    return gTable[static_cast<size_t>(index - 1)].file;
}

QString PluginLabel(int32_t index) {
    if (index < 1 || index > gCount)
        return QString();
    const LoadedPlugin& entry = gTable[static_cast<size_t>(index - 1)];
    return Label(entry.plugin ? NameForMessage(*entry.plugin) : QString(), entry.file);
}

void ReportPluginFailure(int32_t index, const QString& operation, const AppError& error, bool once) noexcept {
    if (index < 1 || index > gCount) {
        ReportUnexpectedError(error.Number(), error.Description(), error.Source());
        return;
    }
    try {
        Report(index, operation, error, once, FailureMessage(index, operation, error));
    } catch (...) {
    }
}

void ReportPluginError(int32_t index, int32_t number, const QString& description,
                       const QString& source) noexcept {
    try {
        const QString file =
            index >= 1 && index <= gCount ? gTable[static_cast<size_t>(index - 1)].file : QString();
        LogEventQuietly(
            QStringLiteral("Unexpected error found %1\r\n %2\r\n %3\r\n Reported by the plug-in %4 (%5)")
                .arg(QString::number(number), description, source, PluginLabel(index), file),
            ErrLog::vbLogEventTypeError);
        const AppError error(number, description, source);
        MsgBox(FailureMessage(index, source.isEmpty() ? QStringLiteral("ReportError") : source, error),
               vbOKOnly | vbExclamation);
    } catch (...) {
    }
}

bool GuardPluginStep(int32_t index, const QString& operation, const std::function<void()>& body, bool once) {
    try {
        body();
        return true;
    } catch (const PluginCallFailed& e) {
        ReportPluginFailure(index, e.Operation(), e, once);
    } catch (...) {
        ReportPluginFailure(index, operation, CurrentError(), once);
    }
    return false;
}

QStringList FindPluginFiles(const QString& folder) {
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return {};
    dir.setNameFilters({QStringLiteral("*.so")});
    // Folders are no files: they are passed over. Special files are listed, and refused with what
    // they are.
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    dir.setSorting(QDir::Name);
    QStringList files;
    for (const QFileInfo& info : dir.entryInfoList())
        files.append(info.absoluteFilePath());
    return files;
}

QString GetFileTitle(const QString& path) {
    const QString name = path.section(QLatin1Char('/'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

bool PluginVersionAccepted(int32_t version) {
    const QString text = QString::number(version);
    return version == 0 || (text.size() >= 2 && text[1] == QLatin1Char('2'));
}

void BeginPluginChecks() {
    const QString folder = PluginFolder();
    gBegun = BeginChecks(folder, FindPluginFiles(folder));
}

void LoadAndInitPlugins(const PluginHostFactory& hosts, PluginWindowHost& window) {
    LoadPlugins();
    InitPlugins(hosts, window);
    gLanguageNotice = LanguageChanged().Connect(InformPluginsOfChangeInUserLCID);
}

void LoadPlugins() {
    gTable.clear();
    gCount = 0;
    const QString folder = PluginFolder();
    const QStringList files = FindPluginFiles(folder);
    QHash<QString, QString> problems;
    PluginVerdicts verdicts = VerdictsFor(folder, files, problems);
    if (files.isEmpty())
        return;
    BeginPluginNotes();
    LoadRefusals refusals;
    for (const QString& file : files) {
        if (problems.contains(file)) {
            refusals.Refuse(file, problems.value(file));
            continue;
        }
        PluginVerdict& verdict = *verdicts.Find(file);
        // The check could not check it: its program could not run, or its time was over before it
        // came to the file.
        if (verdict.refusal.kind == PluginRefusalKind::CheckNotRun ||
            verdict.refusal.kind == PluginRefusalKind::NotReached) {
            refusals.Unchecked(file, verdict.refusal);
            continue;
        }
        if (verdict.refusal.Refused()) {
            refusals.Refuse(file, ReasonOf(verdict.refusal));
            continue;
        }
        // What the check found the plug-in to answer is judged before its library is loaded: a file
        // the editor refuses never runs in it.
        if (RefusedForAnswers(refusals, file, verdict.version, verdict.name))
            continue;
        if (verdict.stop != PluginStop::None) {
            if (!TryAgainAfterStop(file, verdict.stop))
                continue;
            verdict.stop = PluginStop::None;
            verdicts.Write();
        }
        // The library's loading and the plug-in's first answers run under the note; the messages
        // come after it.
        std::unique_ptr<IPlgFrktoZUL> plugin;
        QString reason;
        int32_t version = 0;
        QString name;
        {
            const int32_t index = static_cast<int32_t>(gTable.size()) + 1;
            const StartingNote note(file, index);
            PluginRefusal refusal;
            OpenedPluginLibrary opened = OpenPluginLibrary(file, refusal);
            reason = ReasonOf(refusal);
            version = opened.version;
            name = opened.name;
            const bool accepted = reason.isEmpty() && PluginVersionAccepted(version) && !NameTakenBy(name);
            if (accepted) {
                plugin = std::move(opened.plugin);
                NotePluginCode(index, file, opened.code);
            } else {
                // Answers other than at its check: the library stays loaded with whatever it
                // started, so a crash in its code names it at the next start all the same.
                NoteRefusedPluginCode(file, opened.code);
            }
        }
        if (!reason.isEmpty()) {
            refusals.Refuse(file, reason);
            continue;
        }
        if (RefusedForAnswers(refusals, file, version, name))
            continue;
        gTable.push_back(LoadedPlugin{file, name, nullptr, std::move(plugin), {}, {}});
    }
    gCount = static_cast<int32_t>(gTable.size());
    refusals.Tell();
}

void InitPlugins(const PluginHostFactory& hosts, PluginWindowHost& window) {
    WatchPluginCallStates(&window);
    for (int32_t k = 1; k <= gCount; ++k) {
        LoadedPlugin& entry = gTable[static_cast<size_t>(k - 1)];
        if (!entry.plugin)
            continue;
        const StartingNote note(entry.file, k);
        try {
            entry.host = hosts(k);
            CallPlugin(k, QStringLiteral("SetHost"), [&] { return entry.plugin->SetHost(entry.host.get()); });
        } catch (...) {
            // Without the host the plug-in can reach nothing of the editor: it goes, with
            // whatever it made, and the user is told so in the one message.
            const AppError e = CurrentError();
            const QString label = PluginLabel(k);
            entry.plugin.reset();
            Report(k, QStringLiteral("SetHost"), e, true,
                   gStr[158] + QStringLiteral(": ") + label + QLatin1Char('\n') + ErrorLine(e) +
                       QLatin1Char('\n') + GetLocaleString(kUnloaded));
            continue;
        }
        StartUpCall(k, QStringLiteral("RootGroupHandle"),
                    [&](IPlgFrktoZUL& p) { return p.RootGroupHandle(Doc().RootGroup); });
        StartUpCall(k, QStringLiteral("PluginIndex"), [&](IPlgFrktoZUL& p) { return p.PluginIndex(k); });
        int32_t kind = -1;
        StartUpCall(k, QStringLiteral("PluginType"), [&](IPlgFrktoZUL& p) { return p.PluginType(&kind); });
        if (kind == PluginKindToolbar)
            SetUpToolbarPlugin(k, window);
        else if (kind == PluginKindFileFormat)
            SetUpFileFormatPlugin(k, window);
    }
}

void UnloadPlugins() {
    gLanguageNotice.Disconnect();
    WatchPluginCallStates(nullptr);
    LogRefusedCallCounts();
    for (size_t i = 0; i < gTable.size(); ++i) {
        // The plug-in's destructor is its last call.
        const int32_t outer = BeginPluginCall(static_cast<int32_t>(i) + 1);
        gTable[i].plugin.reset();
        EndPluginCall(outer);
    }
    for (LoadedPlugin& entry : gTable)
        entry.host.reset();
    EndPluginNotes();
}

void PluginImport(int32_t index) {
    IPlgFrktoZUL& plugin = PluginTable(index);
    int32_t ignored = 0;
    // A failed import leaves the world as it found it (the interface asks that of the plug-in):
    // the undo stack and the unsaved mark stay as they were, and the failure goes to the caller.
    const std::shared_ptr<ActionUndoRedo> newest = UndoRedoStack() ? UndoRedoStack()->Retrive() : nullptr;
    CallPlugin(index, QStringLiteral("Import"), [&] { return plugin.Import(&ignored); });
    // The import changed the world through the engine, which records nothing the save prompt
    // would see: mark it, or closing would drop the import silently.
    MarkWorldChanged();
    // An import the plug-in recorded as an action of its own is undone as that one step. One it
    // did not record cannot be undone, and the entries below it no longer fit the world: the
    // stack is emptied, as loading a world empties it, so Undo never takes back an earlier step.
    if (UndoRedoStack() && UndoRedoStack()->Retrive() == newest)
        UndoRedoStack()->Reset();
}

void PluginExport(int32_t index) {
    IPlgFrktoZUL& plugin = PluginTable(index);
    int32_t ignored = 0;
    CallPlugin(index, QStringLiteral("Export"), [&] { return plugin.Export(&ignored); });
}

void PluginUndo(int32_t index) {
    IPlgFrktoZUL& plugin = PluginTable(index);
    CallPlugin(index, QStringLiteral("Undo"), [&] { return plugin.Undo(); });
}

void PluginRedo(int32_t index) {
    IPlgFrktoZUL& plugin = PluginTable(index);
    CallPlugin(index, QStringLiteral("Redo"), [&] { return plugin.Redo(); });
}

void InformPluginsOfKeyPress(int16_t& keyCode, int16_t& shift) {
    Notify(QStringLiteral("KeyPress"), "InformPluginsOfKeyPress",
           [&](IPlgFrktoZUL& plugin) { return plugin.KeyPress(keyCode, shift); });
}

void InformPluginsOfWorldChange() {
    Notify(QStringLiteral("WorldChanged"), "InformPluginsOfWorldChange",
           [](IPlgFrktoZUL& plugin) { return plugin.WorldChanged(); });
}

void InformPluginsOfSelectedEntityChange() {
    Notify(QStringLiteral("SelectedEntityChanged"), "InformPluginsOfSelectedEntityChange",
           [](IPlgFrktoZUL& plugin) { return plugin.SelectedEntityChanged(); });
}

void InformPluginsOfChangeInRootGrpHandle() {
    Notify(QStringLiteral("RootGroupHandle"), "InformPluginsOfChangeInRootGrpHandle",
           [](IPlgFrktoZUL& plugin) { return plugin.RootGroupHandle(Doc().RootGroup); });
}

void InformPluginsOfChangeInUserLCID() {
    Notify(QStringLiteral("UserLCIDChanged"), "InformPluginsOfChangeInUserLCID",
           [](IPlgFrktoZUL& plugin) { return plugin.UserLCIDChanged(APP_LCID); });
}

bool Plugin_MouseMove(int16_t& viewport, int16_t& button, int16_t& shift, float& x, float& y) {
    return ViewportMouse("Plugin_MouseMove", false, viewport, button, shift, x, y);
}

bool Plugin_MouseUp(int16_t& viewport, int16_t& button, int16_t& shift, float& x, float& y) {
    return ViewportMouse("Plugin_MouseUp", true, viewport, button, shift, x, y);
}

void Plugin_Paint(int16_t viewport, int32_t dc) {
    ViewportEvent("Plugin_Paint", [&](int32_t k, IPlgFrktoZUL& plugin, QString& operation) {
        operation = QStringLiteral("ViewPortPaint");
        CallPlugin(k, operation, [&] { return plugin.ViewPortPaint(viewport, dc); });
    });
}

int32_t GetPluginIndexByName(const QString& name) {
    for (int32_t k = 1; k <= gCount; ++k) {
        if (!PluginLoaded(k))
            continue;
        QString own;
        const bool told = GuardPluginStep(k, QStringLiteral("PluginName"), [&] {
            CallPlugin(k, QStringLiteral("PluginName"), [&] { return PluginTable(k).PluginName(&own); });
        });
        if (told && own == name)
            return k;
    }
    return 0;
}
