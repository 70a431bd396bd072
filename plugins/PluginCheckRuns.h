#pragma once

#include "plugins/PluginRefusal.h"

#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

// A file's time limit at its check, in seconds, and the most check programs that run at once; the
// guide for plug-in authors states both.
inline constexpr int kPluginCheckSeconds = 30;
inline constexpr int kMostPluginChecksAtOnce = 16;

// What the check found of one file: why it is refused, or, for a plug-in it could create, the
// version and name the plug-in told, which the editor judges before it loads the file.
struct PluginCheckVerdict {
    PluginRefusal refusal;
    int32_t version = 0;
    // Empty when the plug-in cannot tell it.
    QString name = QString();
    friend bool operator==(const PluginCheckVerdict&, const PluginCheckVerdict&) = default;
};

// The runs of one check of plug-in files (PluginCheck.h), as a state that moves only by the events
// its programs and its clock give, one at a time, through On: no process or clock of its own, so
// that what the check does at each turn can be followed and tested on a script of events.
//
// A run is one program checking some of the files in order; a run's program that ends before its
// last file is followed by another over the rest. Its files are checked one after the other, as
// the editor loads them into one process. The files not checked before are shared among a few
// runs; a file whose last check ran out of time is checked again in a run of its own. Each file
// has the whole time limit from the moment its own load begins, whatever the programs' start took
// and whatever came before it. A file at hand longer than a moment (a thirtieth of the limit) gives
// the files after it to new runs (two, where programs are free, so that many slow files in a row
// are passed in few steps), and its program ends after it: no file waits for a slow one. At most
// mostAtOnce programs run at once. The files not checked before come first: their hand-overs and
// runs take the programs that come free, and a file checked again waits while they may still need
// them. Once the check's time is over no file begins: those the check did not come to are not
// reached, while each file at hand keeps its whole limit.
//
// Every state of a run has an end in time, whatever a program or what it started does: a program
// is started before the check's time is over or not at all, must come to a file by then, and must
// go on or end by the end of the limit of the file at hand, told or not (a verdict told stands;
// the program is stopped). A program asked to stop has a moment to end; after that it no longer
// counts as running and is left behind, to be ended apart from the check. No stopping program
// holds the check: it is over once every file has its verdict and no program can give one.
class PluginCheckRuns {
public:
    struct Limits {
        // A file's time limit, from the moment its load begins; its thirtieth is the moment.
        qint64 limitMs = kPluginCheckSeconds * 1000LL;
        // The check's time, as the files it did not come to are told, and when it is over on the
        // events' clock (the check began at 0): the check's time, or less for a check that has only
        // what is left of another's.
        qint64 timeMs = kPluginCheckSeconds * 1000LL;
        qint64 reachMs = kPluginCheckSeconds * 1000LL;
        int mostAtOnce = kMostPluginChecksAtOnce;
        // Files a run takes at first, and runs the files not checked before are shared among at
        // first; or as many runs as programs may run, where the last check did not come to some of
        // them.
        size_t filesARun = 24;
        size_t runsAtFirst = 4;
        bool spreadAtFirst = false;

        // A check after one that did not come to some of its files: it begins at files all along
        // the row, and has one round of programs more (a file's limit) to come to them. As many
        // files as programs may hang at once for their whole limit; the files after them begin
        // when those are over, so that no file waits behind the same slow files start after start.
        void AfterFilesNotReached() {
            spreadAtFirst = true;
            timeMs += limitMs;
            reachMs += limitMs;
        }
        // The check program, as the refusal of files it could not check names it.
        QString program;
    };

    enum class EventKind {
        // The check began.
        Begun,
        // The run's program announced the next file (it is at hand now), or began a step of it.
        FileBegun,
        StepBegun,
        // The run's program gave the verdict of the file at hand.
        FileDone,
        // Time passed (a file may have had its moment or its limit, the check its time).
        TimePassed,
        // The run's program ended by itself, or could not be started: how it ended (or why it did
        // not start), and whether cleanly (exit code 0, its report whole).
        ProgramEnded,
        // The run's program was ended, as a Stop asked.
        ProgramStopped,
    };
    struct Event {
        EventKind kind = EventKind::Begun;
        // On the check's clock.
        qint64 atMs = 0;
        size_t run = 0;
        QString step = QString();
        PluginCheckVerdict verdict = PluginCheckVerdict();
        bool clean = false;
        QString how = QString();
        // The program was ended by a signal it did not raise itself: a user or the system's
        // out-of-memory killer sent it.
        bool killed = false;
    };

    enum class ActionKind {
        // Start the run's program over FilesToCheck(run).
        Start,
        // Let the run's program go no further than the file at hand.
        LetGo,
        // End the run's program and every process it started; then a ProgramStopped.
        Stop,
        // The run's program, asked to stop a moment ago, has not ended: the check waits no more
        // for it. End it however it can be, apart from the check.
        LeaveBehind,
    };
    struct Action {
        ActionKind kind;
        size_t run;
        friend bool operator==(const Action&, const Action&) = default;
    };

    // The check of fileCount files, 0 to fileCount - 1 in the order the editor loads them; those in
    // again are checked again, in runs of their own.
    PluginCheckRuns(size_t fileCount, const std::vector<size_t>& again, Limits limits);

    // The one transition: what the event changes, and what is to be done for it, in order.
    std::vector<Action> On(const Event& event);

    // The files a Start of run is to check, in order.
    std::vector<size_t> FilesToCheck(size_t run) const;
    // The files being checked now (at hand, without a verdict yet), in order of their runs.
    std::vector<size_t> FilesAtHand() const;
    // When time passing next changes something (a hand-over, a file's limit, the end of the
    // check's time, a stopping program's moment), or -1 while nothing can.
    qint64 NextTimeMs() const;
    // The latest the check can be over: the end of the limit of the last file that can still
    // begin, or of the files at hand; 0 once nothing is checked.
    qint64 LatestEndMs() const;
    // Every file has its verdict and no program that could give one runs (programs asked to stop
    // may still be ending).
    bool Over() const;
    // Each file's verdict, once it has one.
    const std::vector<std::optional<PluginCheckVerdict>>& Verdicts() const { return verdicts_; }
    size_t RunCount() const { return runs_.size(); }
    // Programs running now.
    int Running() const;
    qint64 MomentMs() const { return limits_.limitMs / 30; }

private:
    enum class Phase {
        // For a program.
        Waiting,
        // Its program started; no file is at hand yet.
        Starting,
        // A file is at hand, without its verdict.
        Loading,
        // The file at hand told its verdict; the program goes on to the next file, or ends.
        Told,
        // Asked to stop, since stopMs.
        Stopping,
        Ended,
    };
    struct Run {
        // Files checked again have programs only while the files not checked before cannot need
        // them.
        bool again = false;
        // The files not yet at hand, in order.
        std::deque<size_t> toCome;
        Phase phase = Phase::Waiting;
        // The file at hand (Loading, Told): since when, its step, whether its program loaded files
        // before it, and the verdict it told.
        size_t file = 0;
        qint64 sinceMs = 0;
        QString step = QString();
        bool afterOthers = false;
        PluginCheckVerdict told = PluginCheckVerdict();
        qint64 stopMs = 0;
    };

    static bool AtHand(const Run& run) { return run.phase == Phase::Loading || run.phase == Phase::Told; }
    bool MayHandOver(const Run& run) const;
    void Decide(size_t file, const PluginCheckVerdict& verdict);
    void Add(Run run);
    void Start(size_t run, std::vector<Action>& actions);
    void Stop(size_t run, qint64 atMs, std::vector<Action>& actions);
    // The end of the limit of the file at hand.
    qint64 LimitEndMs(const Run& run) const { return run.sinceMs + limits_.limitMs; }
    // Ends the run at hand before its program has: the files after the file at hand go to a run
    // of their own.
    void StopAtHand(size_t run, qint64 atMs, std::vector<Action>& actions);
    // Programs the files not checked before may still need: one for each file to come.
    size_t NeededByNewFiles() const;
    // Hands over what is due and starts waiting runs while programs are free.
    void Fill(qint64 atMs, std::vector<Action>& actions);
    void HandOver(size_t run, std::vector<Action>& actions);
    void FileBegun(size_t run, qint64 atMs, std::vector<Action>& actions);
    void Ended(size_t run, const Event& event);
    void TimePassed(qint64 atMs, std::vector<Action>& actions);
    void TimeOver(qint64 atMs, std::vector<Action>& actions);

    Limits limits_;
    std::vector<Run> runs_;
    std::vector<std::optional<PluginCheckVerdict>> verdicts_;
    // The check's time is over: no file begins.
    bool timeOver_ = false;
};
