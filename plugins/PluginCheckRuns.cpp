#include "plugins/PluginCheckRuns.h"

#include <algorithm>

namespace {

// The seconds a file had, as its refusal tells them: at least one.
QString SecondsOf(qint64 ms) {
    return QString::number(std::max<qint64>(1, (ms + 500) / 1000));
}

} // namespace

PluginCheckRuns::PluginCheckRuns(size_t fileCount, const std::vector<size_t>& again, Limits limits)
    : limits_(std::move(limits)), verdicts_(fileCount) {
    const auto checkedAgain = [&](size_t file) {
        return std::find(again.begin(), again.end(), file) != again.end();
    };
    std::vector<size_t> fresh;
    for (size_t i = 0; i < fileCount; ++i)
        if (!checkedAgain(i))
            fresh.push_back(i);
    // Most of a check is the program's own start (the toolkit's libraries), which a run makes once
    // for all its files: one run for a folder of the usual size, a few side by side for a larger.
    // Where the last check did not come to some files, this one may not either: it begins at files
    // all along the row at once, a program each, rather than at the front of the row, so that no
    // file waits behind the same slow files start after start.
    const size_t parts =
        limits_.spreadAtFirst
            ? std::min(fresh.size(), static_cast<size_t>(std::max(1, limits_.mostAtOnce)))
            : std::min(limits_.runsAtFirst, (fresh.size() + limits_.filesARun - 1) / limits_.filesARun);
    runs_.resize(parts);
    for (size_t i = 0; i < fresh.size(); ++i)
        runs_[i * parts / fresh.size()].toCome.push_back(fresh[i]);
    for (size_t i = 0; i < fileCount; ++i) {
        if (!checkedAgain(i))
            continue;
        Run own;
        own.again = true;
        own.toCome = {i};
        runs_.push_back(std::move(own));
    }
}

std::vector<PluginCheckRuns::Action> PluginCheckRuns::On(const Event& event) {
    std::vector<Action> actions;
    Run* run = event.run < runs_.size() ? &runs_[event.run] : nullptr;
    switch (event.kind) {
    case EventKind::Begun:
        break;
    case EventKind::TimePassed:
        TimePassed(event.atMs, actions);
        break;
    case EventKind::FileBegun:
        if (run)
            FileBegun(event.run, event.atMs, actions);
        break;
    case EventKind::StepBegun:
        if (run && run->phase == Phase::Loading)
            run->step = event.step;
        break;
    case EventKind::FileDone:
        if (run && run->phase == Phase::Loading) {
            run->told = event.verdict;
            run->phase = Phase::Told;
        }
        break;
    case EventKind::ProgramEnded:
        if (run)
            Ended(event.run, event);
        break;
    case EventKind::ProgramStopped:
        if (run && run->phase == Phase::Stopping)
            run->phase = Phase::Ended;
        break;
    }
    // Whatever the event changed, the programs free now serve what waits for one.
    Fill(event.atMs, actions);
    return actions;
}

// A program at a file that told its verdict goes on at once: one that has not within the moment
// has stopped answering, and hands over as a slow file's does.
bool PluginCheckRuns::MayHandOver(const Run& run) const {
    return !timeOver_ && AtHand(run) && !run.toCome.empty();
}

void PluginCheckRuns::Decide(size_t file, const PluginCheckVerdict& verdict) {
    verdicts_[file] = verdict;
}

// A run added once the check's time is over cannot begin: its files are not reached.
void PluginCheckRuns::Add(Run run) {
    if (timeOver_) {
        for (const size_t file : run.toCome)
            Decide(file,
                   {{PluginRefusalKind::NotReached, {QString::number(limits_.timeMs / 1000)}}, 0, QString()});
        return;
    }
    runs_.push_back(std::move(run));
}

void PluginCheckRuns::Start(size_t index, std::vector<Action>& actions) {
    runs_[index].phase = Phase::Starting;
    actions.push_back({ActionKind::Start, index});
}

void PluginCheckRuns::Stop(size_t index, qint64 atMs, std::vector<Action>& actions) {
    runs_[index].phase = Phase::Stopping;
    runs_[index].stopMs = atMs;
    actions.push_back({ActionKind::Stop, index});
}

void PluginCheckRuns::StopAtHand(size_t index, qint64 atMs, std::vector<Action>& actions) {
    Run rest;
    rest.toCome = std::move(runs_[index].toCome);
    runs_[index].toCome.clear();
    Stop(index, atMs, actions);
    if (!rest.toCome.empty())
        Add(std::move(rest));
}

size_t PluginCheckRuns::NeededByNewFiles() const {
    size_t needed = 0;
    for (const Run& run : runs_) {
        if (run.again || run.phase == Phase::Stopping || run.phase == Phase::Ended)
            continue;
        // The next file of a program that is starting, or that goes on from a file that told its
        // verdict, is that program's.
        const bool ownNext = run.phase == Phase::Starting || run.phase == Phase::Told;
        needed += run.toCome.size() - (ownNext && !run.toCome.empty() ? 1 : 0);
    }
    return needed;
}

// The files after the one at hand go to new runs, so that none of them waits for a file that is slow
// or never finishes; the program at hand ends after its file. Two runs where two programs are free:
// a second slow file among them then holds up only half of them.
void PluginCheckRuns::HandOver(size_t index, std::vector<Action>& actions) {
    std::deque<size_t> rest = std::move(runs_[index].toCome);
    runs_[index].toCome.clear();
    actions.push_back({ActionKind::LetGo, index});
    const bool split = rest.size() >= 2 && Running() + 2 <= limits_.mostAtOnce;
    const auto half = static_cast<std::ptrdiff_t>(split ? rest.size() / 2 : rest.size());
    Run first;
    first.toCome.assign(rest.begin(), rest.begin() + half);
    runs_.push_back(std::move(first));
    Start(runs_.size() - 1, actions);
    if (split) {
        Run second;
        second.toCome.assign(rest.begin() + half, rest.end());
        runs_.push_back(std::move(second));
        Start(runs_.size() - 1, actions);
    }
}

void PluginCheckRuns::Fill(qint64 atMs, std::vector<Action>& actions) {
    // No program starts for files that could not begin any more (a check of files found late, after
    // the start's check took its time).
    if (timeOver_ || atMs >= limits_.reachMs)
        return;
    const auto free = [&] { return Running() < limits_.mostAtOnce; };
    // Runs are added meanwhile: by index, not by reference.
    for (size_t i = 0; i < runs_.size() && free(); ++i)
        if (MayHandOver(runs_[i]) && atMs - runs_[i].sinceMs >= MomentMs())
            HandOver(i, actions);
    for (size_t i = 0; i < runs_.size() && free(); ++i)
        if (!runs_[i].again && runs_[i].phase == Phase::Waiting)
            Start(i, actions);
    for (size_t i = 0; i < runs_.size(); ++i)
        if (runs_[i].again && runs_[i].phase == Phase::Waiting &&
            static_cast<size_t>(Running()) + NeededByNewFiles() < static_cast<size_t>(limits_.mostAtOnce))
            Start(i, actions);
}

void PluginCheckRuns::FileBegun(size_t index, qint64 atMs, std::vector<Action>& actions) {
    Run& run = runs_[index];
    if (run.phase != Phase::Starting && !AtHand(run))
        return;
    // The file before it is over: its verdict has all come. One without a verdict had one its
    // program could not tell.
    if (run.phase == Phase::Told)
        Decide(run.file, run.told);
    else if (run.phase == Phase::Loading)
        Decide(run.file, {{PluginRefusalKind::CheckNotRun, {QString()}}, 0, QString()});
    const bool afterOthers = AtHand(run);
    if (run.toCome.empty()) {
        // It went on to a file another run took over, or one the check no longer comes to.
        Stop(index, atMs, actions);
        return;
    }
    run.file = run.toCome.front();
    run.toCome.pop_front();
    run.phase = Phase::Loading;
    run.sinceMs = atMs;
    run.step.clear();
    run.afterOthers = afterOthers;
    run.told = {};
}

// A file whose library ended a program that had loaded others before it is checked again alone:
// the end may have come from one of them (a thread it started), and only an end that is the file's
// own is kept against it. A program ended from outside (a signal another process sent) says
// nothing of what the file did: it did not finish, and is checked again at the next start. A program that
// ended before it announced a file cannot check them: the rest of its run is refused with how it ended, not
// tried again and again.
void PluginCheckRuns::Ended(size_t index, const Event& event) {
    Run& run = runs_[index];
    switch (run.phase) {
    case Phase::Waiting:
    case Phase::Ended:
        return;
    case Phase::Stopping:
        run.phase = Phase::Ended;
        break;
    case Phase::Starting:
        for (const size_t file : run.toCome)
            Decide(file,
                   {{PluginRefusalKind::CheckNotRun, {limits_.program + QStringLiteral(": ") + event.how}},
                    0,
                    QString()});
        run.toCome.clear();
        run.phase = Phase::Ended;
        break;
    case Phase::Loading:
    case Phase::Told: {
        const size_t file = run.file;
        std::optional<Run> alone;
        if (run.phase == Phase::Told && event.clean) {
            Decide(file, run.told);
        } else if (run.afterOthers) {
            alone.emplace();
            alone->toCome = {file};
        } else if (event.killed) {
            Decide(file, {{PluginRefusalKind::Killed, {run.step, event.how}}, 0, QString()});
        } else {
            Decide(file, {{PluginRefusalKind::Stopped, {run.step, event.how}}, 0, QString()});
        }
        // The files after it go on in a program of their own.
        run.phase = run.toCome.empty() ? Phase::Ended : Phase::Waiting;
        // Last: a run added moves the others.
        if (alone)
            Add(std::move(*alone));
        break;
    }
    }
}

// A file at hand for its whole limit did not finish: it is refused for it, and its program is ended.
// One that told its verdict keeps it, but its program, which neither went on nor ended within that
// limit, is ended all the same. The files after it that were not handed over yet (no program was
// free) wait for one. A program asked to stop that has not ended within a moment is left behind.
void PluginCheckRuns::TimePassed(qint64 atMs, std::vector<Action>& actions) {
    if (!timeOver_ && atMs >= limits_.reachMs)
        TimeOver(atMs, actions);
    for (size_t i = 0; i < runs_.size(); ++i) {
        Run& run = runs_[i];
        if (run.phase == Phase::Stopping && atMs - run.stopMs >= MomentMs()) {
            run.phase = Phase::Ended;
            actions.push_back({ActionKind::LeaveBehind, i});
            continue;
        }
        if (!AtHand(run) || atMs < LimitEndMs(run))
            continue;
        if (run.phase == Phase::Told)
            Decide(run.file, run.told);
        else
            Decide(run.file,
                   {{PluginRefusalKind::Hung, {run.step, SecondsOf(limits_.limitMs)}}, 0, QString()});
        StopAtHand(i, atMs, actions);
    }
}

// No file begins any more: those the check did not come to are not reached, and the programs
// without a file at hand are ended. Each file at hand keeps its whole limit; its program ends after
// it.
void PluginCheckRuns::TimeOver(qint64 atMs, std::vector<Action>& actions) {
    timeOver_ = true;
    const PluginCheckVerdict notReached{
        {PluginRefusalKind::NotReached, {QString::number(limits_.timeMs / 1000)}}, 0, QString()};
    for (size_t i = 0; i < runs_.size(); ++i) {
        Run& run = runs_[i];
        const bool handedOver = !run.toCome.empty();
        for (const size_t file : run.toCome)
            Decide(file, notReached);
        run.toCome.clear();
        switch (run.phase) {
        case Phase::Waiting:
            run.phase = Phase::Ended;
            break;
        case Phase::Starting:
            Stop(i, atMs, actions);
            break;
        case Phase::Loading:
        case Phase::Told:
            if (handedOver)
                actions.push_back({ActionKind::LetGo, i});
            break;
        case Phase::Stopping:
        case Phase::Ended:
            break;
        }
    }
}

std::vector<size_t> PluginCheckRuns::FilesToCheck(size_t run) const {
    const Run& r = runs_.at(run);
    return std::vector<size_t>(r.toCome.begin(), r.toCome.end());
}

std::vector<size_t> PluginCheckRuns::FilesAtHand() const {
    std::vector<size_t> files;
    for (const Run& run : runs_)
        if (run.phase == Phase::Loading)
            files.push_back(run.file);
    return files;
}

qint64 PluginCheckRuns::NextTimeMs() const {
    qint64 next = -1;
    const auto soonest = [&](qint64 atMs) { next = next < 0 ? atMs : std::min(next, atMs); };
    if (Over())
        return next;
    if (!timeOver_)
        soonest(limits_.reachMs);
    for (const Run& run : runs_) {
        if (run.phase == Phase::Stopping)
            soonest(run.stopMs + MomentMs());
        if (!AtHand(run))
            continue;
        soonest(LimitEndMs(run));
        if (MayHandOver(run) && Running() < limits_.mostAtOnce)
            soonest(run.sinceMs + MomentMs());
    }
    return next;
}

qint64 PluginCheckRuns::LatestEndMs() const {
    qint64 latest = 0;
    for (const Run& run : runs_) {
        if (!timeOver_ && (run.phase == Phase::Waiting || !run.toCome.empty()))
            latest = std::max(latest, limits_.reachMs + limits_.limitMs);
        else if (AtHand(run))
            latest = std::max(latest, LimitEndMs(run));
    }
    return latest;
}

bool PluginCheckRuns::Over() const {
    return std::all_of(runs_.begin(), runs_.end(), [](const Run& run) {
        return run.phase == Phase::Ended || run.phase == Phase::Stopping;
    });
}

int PluginCheckRuns::Running() const {
    return static_cast<int>(std::count_if(runs_.begin(), runs_.end(), [](const Run& run) {
        return run.phase != Phase::Waiting && run.phase != Phase::Ended;
    }));
}
