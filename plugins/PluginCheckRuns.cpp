#include "plugins/PluginCheckRuns.h"

#include <algorithm>

namespace {

// The seconds a file had, as its refusal tells them: at least one.
QString SecondsOf(qint64 ms) {
    return QString::number(std::max<qint64>(1, (ms + 500) / 1000));
}

} // namespace

PluginCheckRuns::PluginCheckRuns(size_t fileCount, const std::vector<size_t>& alone, Limits limits)
    : limits_(limits), verdicts_(fileCount) {
    std::vector<size_t> normal;
    for (size_t i = 0; i < fileCount; ++i)
        if (std::find(alone.begin(), alone.end(), i) == alone.end())
            normal.push_back(i);
    // Most of a check is the program's own start (the toolkit's libraries), which a run makes once
    // for all its files: one run for a folder of the usual size, a few side by side for a larger.
    const size_t parts =
        std::min(limits_.runsAtFirst, (normal.size() + limits_.filesARun - 1) / limits_.filesARun);
    runs_.resize(parts);
    for (size_t i = 0; i < normal.size(); ++i)
        runs_[i * parts / normal.size()].files.push_back(normal[i]);
    for (size_t i = 0; i < fileCount; ++i) {
        if (std::find(alone.begin(), alone.end(), i) == alone.end())
            continue;
        Run own;
        own.files = {i};
        own.alone = true;
        runs_.push_back(std::move(own));
    }
}

std::vector<PluginCheckRuns::Action> PluginCheckRuns::On(const Event& event) {
    std::vector<Action> actions;
    Run* run = event.run < runs_.size() ? &runs_[event.run] : nullptr;
    switch (event.kind) {
    case EventKind::Begun:
    case EventKind::MomentPassed:
        Fill(event.atMs, actions);
        break;
    case EventKind::FileBegun:
        if (run && run->phase == Phase::Running)
            FileBegun(*run, event.run, event.atMs, actions);
        break;
    case EventKind::StepBegun:
        if (run && run->phase == Phase::Running)
            run->step = event.step;
        break;
    case EventKind::FileDone:
        if (run && run->phase == Phase::Running && AtHand(*run))
            run->reported = event.verdict;
        break;
    case EventKind::Deadline:
        TimeOver(event.atMs, actions);
        break;
    case EventKind::ProgramEnded:
        if (run)
            Ended(*run, event, actions);
        break;
    case EventKind::ProgramStopped:
        if (run && run->phase == Phase::Stopping) {
            run->phase = Phase::Ended;
            Fill(event.atMs, actions);
        }
        break;
    }
    return actions;
}

bool PluginCheckRuns::MayHandOver(const Run& run) const {
    return run.phase == Phase::Running && run.held && AtHand(run) && !run.reported &&
           run.announced < run.files.size();
}

void PluginCheckRuns::Decide(size_t file, const PluginCheckVerdict& verdict) {
    verdicts_[file] = verdict;
}

void PluginCheckRuns::Start(size_t index, qint64 atMs, std::vector<Action>& actions) {
    Run& run = runs_[index];
    run.phase = Phase::Running;
    run.startedAt = run.announced;
    run.held = true;
    run.programBegunMs = atMs;
    run.couldBeginMs = atMs;
    run.step.clear();
    run.reported.reset();
    actions.push_back({ActionKind::Start, index});
}

void PluginCheckRuns::Fill(qint64 atMs, std::vector<Action>& actions) {
    if (over_)
        return;
    // The files after one at hand for longer than a moment go to a program of their own, so that
    // none of them waits for a file that is slow or never finishes; the program at hand ends after
    // its file.
    for (size_t i = 0; i < runs_.size() && Running() < limits_.mostAtOnce; ++i) {
        if (!MayHandOver(runs_[i]) || atMs - runs_[i].atHandMs < MomentMs())
            continue;
        Run rest;
        rest.files.assign(runs_[i].files.begin() + static_cast<std::ptrdiff_t>(runs_[i].announced),
                          runs_[i].files.end());
        runs_[i].files.resize(runs_[i].announced);
        runs_[i].held = false;
        actions.push_back({ActionKind::LetGo, i});
        runs_.push_back(std::move(rest));
        Start(runs_.size() - 1, atMs, actions);
    }
    for (size_t i = 0; i < runs_.size() && Running() < limits_.mostAtOnce; ++i)
        if (runs_[i].phase == Phase::Waiting)
            Start(i, atMs, actions);
}

void PluginCheckRuns::FileBegun(Run& run, size_t index, qint64 atMs, std::vector<Action>& actions) {
    // The file before it is over: its verdict has all come.
    if (AtHand(run))
        Decide(run.files[run.announced - 1],
               run.reported
                   ? *run.reported
                   : PluginCheckVerdict{{PluginRefusalKind::CheckNotRun, {QString()}}, 0, QString()});
    if (run.announced == run.files.size()) {
        // It went on to a file that another run took over, after its last file's verdict.
        run.phase = Phase::Stopping;
        actions.push_back({ActionKind::Stop, index});
        return;
    }
    run.couldBeginMs = AtHand(run) ? atMs : run.programBegunMs;
    ++run.announced;
    run.atHandMs = atMs;
    run.step.clear();
    run.reported.reset();
}

// A file whose library ended a program that had loaded others before it is checked again alone:
// the end may have come from one of them (a thread it started), and only an end that is the file's
// own is kept against it. A program that ended before it announced a file cannot check them: the
// rest of its run is refused with how it ended, not tried again and again.
void PluginCheckRuns::Ended(Run& run, const Event& event, std::vector<Action>& actions) {
    if (run.phase == Phase::Stopping) {
        run.phase = Phase::Ended;
        Fill(event.atMs, actions);
        return;
    }
    if (run.phase != Phase::Running)
        return;
    run.phase = Phase::Ended;
    if (!AtHand(run)) {
        for (size_t i = run.announced; i < run.files.size(); ++i)
            Decide(run.files[i],
                   {{PluginRefusalKind::CheckNotRun, {limits_.program + QStringLiteral(": ") + event.how}},
                    0,
                    QString()});
        run.announced = run.files.size();
    } else {
        const size_t file = run.files[run.announced - 1];
        const bool again = !(run.reported && event.clean) && run.announced - 1 > run.startedAt;
        if (run.reported && event.clean)
            Decide(file, *run.reported);
        else if (!again)
            Decide(file, {{PluginRefusalKind::Stopped, {run.step, event.how}}, 0, QString()});
        // The files after it go on in a program of their own.
        if (run.announced < run.files.size())
            run.phase = Phase::Waiting;
        // Last: a run added moves the others.
        if (again) {
            Run alone;
            alone.files = {file};
            alone.alone = true;
            runs_.push_back(std::move(alone));
        }
    }
    Fill(event.atMs, actions);
}

// Every file still without a verdict gets one: the file at hand that it did not finish within the
// seconds it had (counted against it only when that was the whole limit, give or take a moment),
// the others that the check did not come to them.
void PluginCheckRuns::TimeOver(qint64, std::vector<Action>& actions) {
    if (over_)
        return;
    over_ = true;
    const PluginCheckVerdict notReached{
        {PluginRefusalKind::NotReached, {QString::number(limits_.limitMs / 1000)}}, 0, QString()};
    for (size_t i = 0; i < runs_.size(); ++i) {
        Run& run = runs_[i];
        if (run.phase != Phase::Running && run.phase != Phase::Waiting)
            continue;
        if (run.phase == Phase::Running && AtHand(run)) {
            const size_t file = run.files[run.announced - 1];
            if (run.reported) {
                Decide(file, *run.reported);
            } else {
                const qint64 had = limits_.deadlineMs - run.couldBeginMs;
                const bool whole = had >= limits_.limitMs - MomentMs();
                Decide(file, {{whole ? PluginRefusalKind::Hung : PluginRefusalKind::CutShort,
                               {run.step, SecondsOf(had)}},
                              0,
                              QString()});
            }
        }
        for (size_t f = run.announced; f < run.files.size(); ++f)
            Decide(run.files[f], notReached);
        if (run.phase == Phase::Running) {
            run.phase = Phase::Stopping;
            actions.push_back({ActionKind::Stop, i});
        } else {
            run.phase = Phase::Ended;
        }
    }
}

std::vector<size_t> PluginCheckRuns::FilesToCheck(size_t run) const {
    const Run& r = runs_.at(run);
    return std::vector<size_t>(r.files.begin() + static_cast<std::ptrdiff_t>(r.announced), r.files.end());
}

std::vector<size_t> PluginCheckRuns::FilesAtHand() const {
    std::vector<size_t> files;
    for (const Run& run : runs_)
        if (run.phase == Phase::Running && AtHand(run) && !run.reported)
            files.push_back(run.files[run.announced - 1]);
    return files;
}

qint64 PluginCheckRuns::NextMomentMs() const {
    if (over_ || Running() >= limits_.mostAtOnce)
        return -1;
    qint64 next = -1;
    for (const Run& run : runs_)
        if (MayHandOver(run) && (next < 0 || run.atHandMs + MomentMs() < next))
            next = run.atHandMs + MomentMs();
    return next;
}

bool PluginCheckRuns::Over() const {
    return std::all_of(runs_.begin(), runs_.end(), [](const Run& run) { return run.phase == Phase::Ended; });
}

int PluginCheckRuns::Running() const {
    return static_cast<int>(std::count_if(runs_.begin(), runs_.end(), [](const Run& run) {
        return run.phase == Phase::Running || run.phase == Phase::Stopping;
    }));
}
