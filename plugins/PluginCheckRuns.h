#pragma once

#include "plugins/PluginRefusal.h"

#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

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
// the editor loads them into one process. The normal files are shared among a few runs; a file
// whose last check ran out of time has a run of its own from the check's start, so that it has the
// whole time limit this time. A file at hand longer than a moment (a thirtieth of the limit) gives
// the files after it to a run of its own, and its program ends after it: no file waits for a slow
// one. At most mostAtOnce programs run at once; a run that finds none free waits for one, the
// normal files' hand-overs first. When the check's time is over, every file without a verdict gets
// one: the file at hand that it ran out of time, the files not yet at hand that the check did not
// come to them.
class PluginCheckRuns {
public:
    struct Limits {
        // A file's whole time limit; its thirtieth is the moment.
        qint64 limitMs = 30000;
        // When the check's time is over, on the events' clock (the check began at 0): the limit, or
        // less for a check that has only what is left of another's time.
        qint64 deadlineMs = 30000;
        int mostAtOnce = 16;
        // Files a run takes at first, and runs the normal files are shared among at first.
        size_t filesARun = 24;
        size_t runsAtFirst = 4;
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
        // Time passed (a file at hand may have had its moment).
        MomentPassed,
        // The check's time is over.
        Deadline,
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
    };

    enum class ActionKind {
        // Start the run's program over FilesToCheck(run).
        Start,
        // Let the run's program go no further than the file at hand.
        LetGo,
        // End the run's program and every process it started; then a ProgramStopped.
        Stop,
    };
    struct Action {
        ActionKind kind;
        size_t run;
        friend bool operator==(const Action&, const Action&) = default;
    };

    // The check of fileCount files, 0 to fileCount - 1 in the order the editor loads them; those in
    // alone have runs of their own.
    PluginCheckRuns(size_t fileCount, const std::vector<size_t>& alone, Limits limits);

    // The one transition: what the event changes, and what is to be done for it, in order.
    std::vector<Action> On(const Event& event);

    // The files a Start of run is to check, in order.
    std::vector<size_t> FilesToCheck(size_t run) const;
    // The files being checked now, in order of their runs.
    std::vector<size_t> FilesAtHand() const;
    // When the next MomentPassed can hand files over, or -1 while none can (no file at hand has
    // files after it, or no program is free).
    qint64 NextMomentMs() const;
    // Every file has its verdict and no program runs.
    bool Over() const;
    // Each file's verdict, once it has one.
    const std::vector<std::optional<PluginCheckVerdict>>& Verdicts() const { return verdicts_; }
    size_t RunCount() const { return runs_.size(); }
    // Programs running now.
    int Running() const;
    qint64 MomentMs() const { return limits_.limitMs / 30; }

private:
    enum class Phase { Waiting, Running, Stopping, Ended };
    struct Run {
        std::vector<size_t> files;
        bool alone = false;
        Phase phase = Phase::Waiting;
        // Files announced so far, by this run's programs; the last is the one at hand. Those
        // before startedAt were announced by an earlier program of the run.
        size_t announced = 0;
        size_t startedAt = 0;
        // The program may go on to the next file.
        bool held = true;
        qint64 programBegunMs = 0;
        // When the file at hand could begin (its program's start, or the end of the file before
        // it) and when it was announced.
        qint64 couldBeginMs = 0;
        qint64 atHandMs = 0;
        QString step = QString();
        std::optional<PluginCheckVerdict> reported = std::nullopt;
    };

    bool AtHand(const Run& run) const { return run.announced > run.startedAt; }
    bool MayHandOver(const Run& run) const;
    void Decide(size_t file, const PluginCheckVerdict& verdict);
    void Start(size_t run, qint64 atMs, std::vector<Action>& actions);
    // Hands over what is due and starts waiting runs while programs are free.
    void Fill(qint64 atMs, std::vector<Action>& actions);
    void FileBegun(Run& run, size_t index, qint64 atMs, std::vector<Action>& actions);
    void Ended(Run& run, const Event& event, std::vector<Action>& actions);
    void TimeOver(qint64 atMs, std::vector<Action>& actions);

    Limits limits_;
    std::vector<Run> runs_;
    std::vector<std::optional<PluginCheckVerdict>> verdicts_;
    bool over_ = false;
};
