#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// Random sequences of the editor's commands on the real main window, each command taken back and
// done again at once, the whole sequence undone to its start and redone to its end at the close,
// with the world compared at every turn (tests/roundtrip/WorldDump.h).
//
// A step is one command kind with a seed of its own: the kind picks what it works on (the
// entities, polygons, values, dialog choices) from the world it meets, with a random source seeded
// by the step alone, so a step still runs when the steps before it are taken away, which is what
// shrinking a failing sequence needs.
//
// What is compared, and why:
// - after every command that records undo entries: the world before it against the world after
//   its Undo, and the world after it against the world after its Redo. The world is everything
//   the save writes (groups, polygons, points, bitmaps, 2D animations, cameras, lights, tracks,
//   backgrounds, fog) and the three scene trees, since every record puts back the tree nodes of
//   what it restores;
// - the selection (the selected entity, polygons, points and track points) only around the
//   selection commands, whose records exist to restore it. Other records restore the selection
//   each in its own way (a deletion's Redo selects nothing, a creation's Undo the selection before
//   it), so before and after their Undo it may differ by design;
// - a command that records nothing must leave the world as it was, unless it is one of the
//   commands that cannot be undone (light maps, smoothing, 2D animations, texture update and
//   delete, the property panels' edits that mark the world changed). Such a command changes the
//   world under the entries below it;
// - at the end: Undo back to the state after the last command that cannot be undone (or to the
//   start), comparing every state recorded on the way, and Redo forward again, comparing; then
//   Undo of every entry the stack still holds (its limit drops the oldest) and Redo of them all,
//   without a failure, back to where the sequence ended when nothing stood in the way. Below an
//   edit that cannot be undone no state is known: an older record may put back what that edit
//   changed since (a camera's place, say), as it must;
// - and never an error report, and never an Undo or Redo item disabled while the stack holds
//   something to undo or redo.
struct RoundTripStep {
    std::string kind;
    uint32_t seed = 0;
};

struct RoundTripResult {
    bool passed = true;
    // The first mismatch: which command, at which turn, and the difference.
    std::string failure;
    // The step at which it showed; the steps' count when it showed at the closing undo and redo.
    size_t failedStep = 0;
    // For every command: how many times it recorded entries that were checked.
    std::map<std::string, int> recorded;
    // The command lines, in order, for a report.
    std::vector<std::string> log;
};

class UndoRoundTrip {
public:
    // Every step kind, by name.
    static std::vector<std::string> Kinds();
    // length steps of the kinds not excluded, from seed.
    static std::vector<RoundTripStep> RandomSteps(uint32_t seed, int length,
                                                  const std::set<std::string>& excluded = {});
    // Runs the steps on a fresh main window over the round trip's world; stops at the first
    // mismatch.
    static RoundTripResult Run(const std::vector<RoundTripStep>& steps);
    // A shorter sequence that still fails (by removing steps while it does), and the result of its
    // run; steps must fail.
    static std::vector<RoundTripStep> Shrink(const std::vector<RoundTripStep>& steps,
                                             RoundTripResult& result);
    // The steps as text, one a line, to paste into a test.
    static std::string Describe(const std::vector<RoundTripStep>& steps);
};
