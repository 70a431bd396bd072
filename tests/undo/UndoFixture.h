#pragma once

// A host that writes down what the stack and the records ask of the main window or tell the
// scene hub while it is the host, and a record that writes down its own Undo, Redo and release.
#include "app/LocaleResources.h"
#include "app/Notifier.h"
#include "scene/SceneHub.h"
#include "undo/ActionPlugin.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "undo/UndoHost.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

class RecordingHost : public UndoHost {
public:
    RecordingHost() {
        SetUndoHost(this);
        SceneHub& hub = GetSceneHub();
        // The selection dispatcher, which the records reach through the hub. It only follows: the
        // selection's own apply step has done what a change of selection does to the world document.
        Listen(hub.SelectionSet, [this] { calls.push_back("dispatcher"); });
        Listen(hub.UndoAvailable, [this](bool enabled) { undoEnabled = enabled; });
        Listen(hub.RedoAvailable, [this](bool enabled) { redoEnabled = enabled; });
        // The caption shows the mark of the stack it reads.
        Listen(hub.WorldModifiedChanged,
               [this] { captions.push_back(captionStack && captionStack->SaveRequired() ? "*" : ""); });
        Listen(hub.CameraChanged, [this](int32_t) { calls.push_back("camera views"); });
        Listen(hub.LightChanged,
               [this](int32_t light) { calls.push_back("light panel " + std::to_string(light)); });
        Listen(hub.SelectedPolygonsChanged, [this] { calls.push_back("edit geometry tab"); });
        // The main window's edit mode, as it follows a selection given back.
        Listen(hub.EditModeRestored, [this](bool group) {
            if (!group)
                calls.push_back("edit mode " + gStr[3].toStdString());
            else if (editModeCount >= 2)
                calls.push_back("edit mode " + (textureEditorLoaded ? gStr[5] : gStr[4]).toStdString());
        });
        // The texture-map editor: its lists follow an undo's points always, its view only while
        // it is open.
        Listen(hub.TexturePointsSelected, [this](int32_t listSelector, std::span<const int32_t> points,
                                                 std::span<const int32_t> ownerPols, int32_t count) {
            std::string text = "texture list " + std::to_string(listSelector) + ":";
            for (int32_t i = 1; i <= count; ++i)
                text += " " + std::to_string(points[static_cast<size_t>(i)]) + "/" +
                        std::to_string(ownerPols[static_cast<size_t>(i)]);
            calls.push_back(text);
            if (textureEditorLoaded)
                calls.push_back("texture editor redraw");
        });
        Listen(hub.TextureCoordsChanged, [this] {
            if (textureEditorLoaded)
                calls.push_back("texture editor redraw");
        });
        Listen(hub.TexturePointsDeselected, [this] {
            if (textureEditorLoaded) {
                calls.push_back("texture editor reset");
                calls.push_back("texture editor redraw");
            }
        });
    }
    ~RecordingHost() override { SetUndoHost(nullptr); }

    void PluginUndo(int32_t index) override { calls.push_back("plug-in undo " + std::to_string(index)); }
    void PluginRedo(int32_t index) override { calls.push_back("plug-in redo " + std::to_string(index)); }

    bool undoEnabled = false;
    bool redoEnabled = false;
    const ActionUndoRedo_Stack* captionStack = nullptr;
    std::vector<std::string> captions;
    std::vector<std::string> calls;
    // The main window's edit-mode box: how many modes it offers.
    int32_t editModeCount = 3;
    bool textureEditorLoaded = false;

private:
    // A notice is written down only while this is the host, as a main window listens only while
    // it is loaded.
    template <class... Args, class Fn> void Listen(Notifier<Args...>& notifier, Fn fn) {
        listening_.push_back(notifier.Connect([this, fn](Args... args) {
            if (GetUndoHost() == this)
                fn(args...);
        }));
    }
    std::vector<Connection> listening_;
};

// A record named by the test that writes "undo <name>", "redo <name>" and "release <name>" into
// a shared log; a release can be made to fail.
class RecordingRecord : public ActionPlugin {
public:
    RecordingRecord(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    void Undo() override { log_.push_back("undo " + name_); }
    void Redo() override { log_.push_back("redo " + name_); }
    void Release() override {
        log_.push_back("release " + name_);
        if (failRelease)
            throw AppError(errInternal, QStringLiteral("release failed"));
    }
    const std::string& Name() const { return name_; }
    bool failRelease = false;

private:
    std::string name_;
    std::vector<std::string>& log_;
};

// An entry holding a recording record.
inline std::shared_ptr<ActionUndoRedo> RecordingEntry(const std::string& name, std::vector<std::string>& log,
                                                      bool failRelease = false) {
    auto record = std::make_unique<RecordingRecord>(name, log);
    record->failRelease = failRelease;
    return std::make_shared<ActionUndoRedo>(ActionCode::PluginAction, std::move(record));
}

// The name of the recording record an entry holds; "" for no entry.
inline std::string NameOf(const std::shared_ptr<ActionUndoRedo>& entry) {
    if (!entry)
        return "";
    return static_cast<const RecordingRecord&>(*entry->Record()).Name();
}
