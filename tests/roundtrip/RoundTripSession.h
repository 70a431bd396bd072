#pragma once

// The round trip's session: the main window over the round trip's world, the commands' check,
// the states recorded for the closing undo and redo, and the user's gestures the commands share.
#include "tests/roundtrip/UndoRoundTrip.h"
#include "tests/roundtrip/WorldDump.h"

#include <QPoint>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

class Form1;
class KeyedTree;
class QAction;
class QTreeWidgetItem;
class QWidget;
class picWindow;

// How a command is expected to record.
enum class Recording {
    // Records undo entries when it changes the world; the world and the scene trees are compared.
    Undoable,
    // A selection: the selection is compared as well.
    Selection,
    // Cannot be undone: it may change the world without an entry.
    NotUndoable,
};

// Which part of the selection a comparison takes: nothing, the selected entity, the entity and
// its polygons, points and track points, or one of the texture-map editor's two lists of texture
// points (the list of the selected polygons' points, the general list).
enum class SelectionPart { None, Entity, SubObjects, TexturePointsOfPolygons, TexturePoints };

struct RoundTripState {
    WorldDump world;
    std::string selection;
    // What the editor shows beside the world: the trees' marks, the status bar's counts, the
    // entity frames up and their places, the enabled state of Undo and the Group menu; and the
    // same with Redo's state.
    std::string screen;
    std::string screenWithRedo;
    // The welded-points table and the welded points of the selected polygons, while a group is
    // selected: what a move of its parts carries along.
    std::string welded;
};

class RoundTripSession {
public:
    explicit RoundTripSession(RoundTripResult& result);
    ~RoundTripSession();
    RoundTripSession(const RoundTripSession&) = delete;
    RoundTripSession& operator=(const RoundTripSession&) = delete;

    // False when the main window or the world could not be set up (the result says why).
    bool Open();

    // Runs one step: its kind's commands, each through Do.
    void RunStep(const RoundTripStep& step, size_t index);
    // Undo of every entry the stack holds, then Redo of them all, comparing the states recorded.
    void CloseRoundTrip();
    // Saves the world under a new name, closes it and opens it again, then compares what the
    // editor shows (trees and their marks, status bar, frames up, menus, views' captions) with a
    // freshly made main window that opened the same file.
    void CloseAndOpen();
    bool Failed() const { return failed_; }
    // A line for the run's log.
    void Note(const std::string& line) { result_.log.push_back("    " + line); }

    // Runs body as one command of the user and checks its undo entries (see UndoRoundTrip.h).
    // False once the session has failed.
    bool Do(const std::string& name, Recording recording, const std::function<void()>& body,
            DumpComparison how = {});

    // The step's random source and draws from it.
    std::mt19937& Random() { return random_; }
    int Draw(int below);
    double DrawBetween(double low, double high);
    bool Chance(double p);
    template <class T> const T& Pick(const std::vector<T>& from) {
        return from[static_cast<size_t>(Draw(static_cast<int>(from.size())))];
    }

    Form1& Form() const { return *form_; }
    // A menu or tool bar item of the main window by name, triggered as a click does, only while
    // the user could reach it (visible and enabled); false when not.
    bool Choose(const QString& name);
    // An item of a pop-up menu, after the menu made its items fit as it does when it opens.
    bool ChooseFromPopup(const QString& menu, const QString& name);
    // Opens a modal window by open, then drive works on it while it runs; drive must end it.
    // Returns whether a modal window came up.
    bool WithModal(const std::function<void()>& open, const std::function<void(QWidget&)>& drive);
    // A click on the node of the tree, after showing its tab and scrolling to it.
    void ClickNode(KeyedTree& tree, QTreeWidgetItem* node, bool right = false);
    // The nodes of a tree, every level.
    static std::vector<QTreeWidgetItem*> Nodes(const KeyedTree& tree);
    // A left drag in a viewport from a to b (view pixels), as the selection rectangle takes it.
    void DragInView(int view, QPoint a, QPoint b, Qt::KeyboardModifiers keys = Qt::NoModifier);
    picWindow& View(int index) const;
    void ShowTab(int index);

    // What the next file dialog answers, the next input box, the next colour dialog.
    QString nextFile;
    QString nextInput = QStringLiteral("grp");
    int32_t nextColour = -1;
    // The folder of the world and of the pictures the commands may choose.
    QString folder;

    // The world's pictures, as files.
    std::vector<QString> pictures;

private:
    // The main window, over a new world; false (failed) when it did not come up.
    bool MakeWindow();
    RoundTripState Capture() const;
    bool Fail(const std::string& what, const std::string& detail);
    bool Replay(bool undo, const std::string& name);
    bool Compare(const std::string& what, const RoundTripState& expected, const RoundTripState& actual,
                 SelectionPart selection, DumpComparison how = {});
    // While the selected entity is the one it was, the editor shows what it showed then.
    bool CompareScreen(const std::string& what, const RoundTripState& expected, const RoundTripState& actual,
                       bool withRedo);

    struct Level {
        RoundTripState state;
        // The entries the command that led here recorded.
        int entries = 0;
        bool known = true;
    };

    RoundTripResult& result_;
    std::unique_ptr<Form1> form_;
    std::mt19937 random_;
    std::vector<Level> levels_;
    // Entries on the stack below the first level, whose states are unknown.
    int untracked_ = 0;
    // The comparison of the closing undo and redo: what any command recorded allowed.
    DumpComparison closing_;
    bool failed_ = false;
    int reports_ = 0;
    std::string lastReport_;
    std::string stepName_;
    size_t stepIndex_ = 0;
    QPoint cursor_;
    QTemporaryDir sessionFolder_;
};

// The step kinds: a name and the commands it runs.
struct RoundTripKind {
    std::string name;
    std::function<void(RoundTripSession&)> run;
};
const std::vector<RoundTripKind>& RoundTripKinds();

// Builds the round trip's world in the engine, below the root group of a new world, with its
// pictures written into folder, and saves it there as "roundtrip.wld"; returns its path.
QString BuildRoundTripWorld(const QString& folder, std::vector<QString>& pictures);
