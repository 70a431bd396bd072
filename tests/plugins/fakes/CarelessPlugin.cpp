// A plug-in that does everything wrong that it is told to (CarelessPluginState.h): it fails or
// throws in any operation, leaves the busy state or progress mode on, and throws out of its tool
// bar button's slot. It is a tool bar plug-in named "Careless", or a file-format one.
#include "CarelessPluginState.h"
#include "plgfrk/PlgFrk.h"
#include "plgfrk/PlgFrkMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QToolBar>
#include <array>
#include <stdexcept>
#include <thread>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Holds the one record that steers this plug-in: Act looks up the misdeed in it and writes the
// call back to it, and the host calls add their answers. The static is made on first use, so a
// test can fill in the switches before any CarelessPlugin exists, and the record outlives the
// plug-in object, which keeps only its tool bar and two indexes.
CarelessPluginState& State() {
    static CarelessPluginState state;
    return state;
}

// Uses find rather than operator[], so asking about an operation never adds an entry to the test's
// map; an operation not listed there behaves normally.
Misdeed MisdeedOf(const std::string& operation) {
    const auto it = State().misdeeds.find(operation);
    return it == State().misdeeds.end() ? Misdeed::None : it->second;
}

// The main window's 3D-animation operations, called by name on the main window behind the host,
// each on animation; its answer and whether it wrote any of the plug-in's variables.
std::vector<std::pair<std::string, int>> CallAnimationOperations(IZULtoPlgFrk* host, int animation) {
    QObject* window = PlgFrkMainWindow(host);
    std::vector<std::pair<std::string, int>> out;
    // These starting values are marks: result, text and values are compared with them after the
    // last call, so a write by any of the operations shows up.
    int result = -7;
    QString text = QStringLiteral("untouched");
    std::array<double, 5> values{1, 2, 3, 4, 5};
    const PlgFrkDoubleArray array = PlgFrkDoubleArray::Of(values);
    // Calls an operation by name and keeps its number. The direct connection runs it in the
    // calling thread, here the plug-in's own one, and has the answer ready on return. A number of
    // -2 means that no method took this name with these argument types, and -1 that status was
    // never assigned, so neither passes for an answer of the operation.
    const auto call = [&](const char* name, auto... args) {
        PlgFrkStatus status = PlgFrkStatus::Failure(-1, QStringLiteral("not called"), QString());
        if (!QMetaObject::invokeMethod(window, name, Qt::DirectConnection, Q_RETURN_ARG(PlgFrkStatus, status),
                                       args...))
            status = PlgFrkStatus::Failure(-2, QStringLiteral("no such operation"), QString());
        out.emplace_back(name, status.Number);
    };
    call("IZULtoPlgFrk_Qor3DAnimationCreateForEditing", Q_ARG(QString, QStringLiteral("threaded")),
         Q_ARG(int, 1), Q_ARG(int, 1), Q_ARG(int*, &result));
    call("IZULtoPlgFrk_Qor3DAnimationFinishedEditing", Q_ARG(int, animation), Q_ARG(int*, &result));
    call("IZULtoPlgFrk_Qor3DAnimationGetFrameName", Q_ARG(int, animation), Q_ARG(int, 0),
         Q_ARG(QString*, &text));
    call("IZULtoPlgFrk_Qor3DAnimationSetFrameName", Q_ARG(int, animation), Q_ARG(int, 0),
         Q_ARG(QString, QStringLiteral("threaded")));
    call("IZULtoPlgFrk_Qor3DAnimationGetNumberOfTriangles", Q_ARG(int, animation), Q_ARG(int*, &result));
    call("IZULtoPlgFrk_Qor3DAnimationGetNumberOfFrames", Q_ARG(int, animation), Q_ARG(int*, &result));
    call("IZULtoPlgFrk_Qor3DAnimationGetTrianglePoint", Q_ARG(int, animation), Q_ARG(int, 0), Q_ARG(int, 0),
         Q_ARG(int, 0), Q_ARG(PlgFrkDoubleArray, array), Q_ARG(int*, &result));
    call("IZULtoPlgFrk_Qor3DAnimationGetTriangleXyz", Q_ARG(int, animation), Q_ARG(int, 0), Q_ARG(int, 0),
         Q_ARG(int, 0), Q_ARG(PlgFrkDoubleArray, array), Q_ARG(int*, &result));
    call("IZULtoPlgFrk_Qor3DAnimationSetTriangleXyz", Q_ARG(int, animation), Q_ARG(int, 0), Q_ARG(int, 0),
         Q_ARG(PlgFrkDoubleArray, array), Q_ARG(int*, &result));
    call("IZULtoPlgFrk_Qor3DAnimationSetTriangleBmpUv", Q_ARG(int, animation), Q_ARG(int, 0), Q_ARG(int, 0),
         Q_ARG(int, 0), Q_ARG(PlgFrkDoubleArray, array), Q_ARG(int*, &result));
    call("IZULtoPlgFrk_Qor3DAnimationSave", Q_ARG(int, animation),
         Q_ARG(QString, QStringLiteral("/nonexistent/threaded.k3da")), Q_ARG(int*, &result));
    // One check serves all the calls above, so the extra entry tells that something was written
    // but not by which call. It is added only in that case; otherwise the list has one entry for
    // each call.
    if (result != -7 || text != QStringLiteral("untouched") || values != std::array<double, 5>{1, 2, 3, 4, 5})
        out.emplace_back("a result was written", 0);
    return out;
}

// Host calls made from a thread that is not the editor's, while the editor's thread waits: each
// one's answer is kept, the first time.
void CallHostFromThread() {
    // The host, the rounds and the animation are read before the thread starts and handed over as
    // copies; threadCalls goes in by reference and is filled by the other thread.
    IZULtoPlgFrk* host = State().host;
    auto& out = State().threadCalls;
    const int rounds = State().threadRounds;
    const int animation = State().threadAnimation;
    std::thread other([host, &out, rounds, animation] {
        for (int round = 0; round < rounds; ++round) {
            std::vector<std::pair<std::string, int>> answers;
            QString text = QStringLiteral("from another thread");
            // Set afresh in each round to values that the check after the calls recognises, for
            // example flag at 7 and kind at -1.
            int32_t kind = -1, handle = -1, flag = 7, group = 0, count = 0;
            answers.emplace_back("SetStatusString", host->IZULtoPlgFrk_SetStatusString(text).Number);
            answers.emplace_back("GetSelectedEntity",
                                 host->IZULtoPlgFrk_GetSelectedEntity(kind, handle).Number);
            answers.emplace_back("SelObjectsReset", host->IZULtoPlgFrk_SelObjectsReset().Number);
            answers.emplace_back("AddPluginAction", host->IZULtoPlgFrk_AddPluginAction(State().index).Number);
            answers.emplace_back("ClearUndoRedoObject", host->IZULtoPlgFrk_ClearUndoRedoObject().Number);
            answers.emplace_back("UpdateCameras", host->IZULtoPlgFrk_UpdateCameras().Number);
            answers.emplace_back("RemoveGroup flag " + std::to_string(flag),
                                 host->IZULtoPlgFrk_RemoveGroup(1, &flag).Number);
            answers.emplace_back(
                "QORgroupcreate",
                host->IZULtoPlgFrk_QORgroupcreate(QStringLiteral("threaded"), &group).Number);
            answers.emplace_back("QorGroupGetNumberOfPolygons",
                                 host->IZULtoPlgFrk_QorGroupGetNumberOfPolygons(1, &count).Number);
            // Nothing was written into the plug-in's variables either.
            if (kind != -1 || handle != -1 || flag != 7 || group != 0 || count != 0)
                answers.emplace_back("a result was written", 0);
            for (auto& answer : CallAnimationOperations(host, animation))
                answers.push_back(std::move(answer));
            // With threadRounds at 3 the calls are made three times, but only the first round's
            // answers replace threadCalls; the later ones are dropped. With 0 rounds threadCalls
            // keeps what it had.
            if (round == 0)
                out = std::move(answers);
        }
    });
    // Blocks this thread without running its event loop, so a host call that waited for this
    // thread to handle an event would never return. Once joined, threadCalls can be read here
    // without a lock.
    other.join();
}

// Picks the menu items as the user would, on the editor's windows.
void TriggerMenuItems() {
    // Looks each name up as an object name in the top-level windows; a name that none of them has
    // is passed over silently.
    for (const std::string& name : State().menuItems)
        for (QWidget* window : QApplication::topLevelWidgets())
            if (QAction* item = window->findChild<QAction*>(QString::fromStdString(name))) {
                item->trigger();
                // Ends the search at the first window that has the item, so one entry in menuItems
                // triggers at most one action.
                break;
            }
    // Needs the host that SetHost stored. The answers are appended, so a second run adds two more
    // entries to hostCalls, whereas threadCalls is replaced.
    State().hostCalls.emplace_back("AddPluginAction",
                                   State().host->IZULtoPlgFrk_AddPluginAction(State().index).Number);
    State().hostCalls.emplace_back("ClearUndoRedoObject",
                                   State().host->IZULtoPlgFrk_ClearUndoRedoObject().Number);
}

// Records the call and does what is asked of operation.
PlgFrkStatus Act(const std::string& operation) {
    // Recorded before the misdeed is carried out, so an operation that fails or throws is counted
    // as well.
    State().calls.push_back(operation);
    switch (MisdeedOf(operation)) {
    case Misdeed::Fail:
        // For "Undo" this gives number 1001, description "Undo refused" and source
        // "Careless.Undo".
        return PlgFrkStatus::Failure(1001, QString::fromStdString(operation + " refused"),
                                     QStringLiteral("Careless.") + QString::fromStdString(operation));
    case Misdeed::Throw:
        // Nothing in the plug-in catches this: it leaves through the interface method, or the
        // button's slot, into the caller.
        throw std::runtime_error(operation + " exploded");
    case Misdeed::LeaveBusy:
        // Operations can be called before SetHost; without a host this misdeed is an ordinary
        // success. Nothing here takes the call back later.
        if (State().host)
            State().host->IZULtoPlgFrk_Busy(false);
        break;
    case Misdeed::LeaveProgress:
        if (State().host)
            State().host->IZULtoPlgFrk_SetStatusBarToProgressMode(true);
        break;
    case Misdeed::CallFromThread:
        CallHostFromThread();
        break;
    case Misdeed::TriggerMenuItems:
        TriggerMenuItems();
        break;
    case Misdeed::None:
        break;
    }
    return PlgFrkStatus::Ok();
}

// Does what is asked of operation, and answers value through place when it succeeded.
template <class T> PlgFrkStatus Answer(const std::string& operation, T* place, T value) {
    // The misdeed comes first and the value is written only after a success, so the caller's
    // variable stays as it was when the operation fails or throws. Misdeeds that return success,
    // such as LeaveBusy, still deliver the value.
    const PlgFrkStatus status = Act(operation);
    if (status.Succeeded())
        *place = value;
    return status;
}

// Every interface method goes through Act or Answer under its own operation name, which is the key
// for both the misdeeds map and the calls list. A new method has to do the same to be steerable
// and counted.
class CarelessPlugin final : public IPlgFrktoZUL {
public:
    CarelessPlugin() {
        // Only Throw has an effect here, and construction is not entered in calls. It comes before
        // the tool bar is made because the destructor does not run for an object whose constructor
        // threw, so the bar would be left behind.
        if (MisdeedOf("Constructor") == Misdeed::Throw)
            throw std::runtime_error("no licence file found");
        toolbar_ = new QToolBar;
        QAction* button = nullptr;
        {
#if defined(__SANITIZE_ADDRESS__)
            // The button's weak reference count is made with its tool button, and when the slot
            // throws, the guard in Qt's unwound frames never gives its reference back: the cost
            // of the event loop's last catch, not a leak.
            const __lsan::ScopedDisabler unwoundThroughQt;
#endif
            button = toolbar_->addAction(QStringLiteral("Careless"));
        }
        button->setObjectName(QStringLiteral("CarelessButton"));
        // The status is dropped, so Fail on "Button" leaves only the recorded call, while Throw
        // sends the exception out of the slot.
        QObject::connect(button, &QAction::triggered, [] { Act("Button"); });
    }
    ~CarelessPlugin() override {
        // The pointer is null if the bar was already deleted, for instance along with a parent
        // widget, and deleting null does nothing; otherwise the bar goes with the plug-in.
        delete toolbar_.data();
    }

    PlgFrkStatus WorldChanged() override {
        return Act("WorldChanged");
    }
    PlgFrkStatus SetHost(IZULtoPlgFrk* host) override {
        // Stored before Act, so a misdeed asked of SetHost itself can already use the new host,
        // and the host is kept even when SetHost then fails.
        State().host = host;
        return Act("SetHost");
    }
    PlgFrkStatus PluginType(int32_t* kind) override {
        // The same switch decides SupportsImport and SupportsExport, so the kind and the offered
        // operations agree as long as the test leaves it alone between the calls.
        return Answer("PluginType", kind,
                      State().fileFormat ? int32_t{PluginKindFileFormat} : int32_t{PluginKindToolbar});
    }
    PlgFrkStatus Undo() override {
        return Act("Undo");
    }
    PlgFrkStatus Redo() override {
        return Act("Redo");
    }
    PlgFrkStatus SelectedEntityChanged() override {
        return Act("SelectedEntityChanged");
    }
    PlgFrkStatus ViewPortMouseUp(int16_t&, int16_t&, int16_t&, float&, float&, bool* handled) override {
        return Answer("ViewPortMouseUp", handled, false);
    }
    PlgFrkStatus ViewPortMouseMove(int16_t&, int16_t&, int16_t&, float&, float&, bool* handled) override {
        return Answer("ViewPortMouseMove", handled, false);
    }
    PlgFrkStatus ViewPortPaint(int16_t, int32_t) override {
        return Act("ViewPortPaint");
    }
    PlgFrkStatus PluginName(QString* name) override {
        return Answer("PluginName", name, QStringLiteral("Careless"));
    }
    PlgFrkStatus ToolbarMenuCaption(QString* caption) override {
        return Answer("ToolbarMenuCaption", caption, QStringLiteral("Careless bar"));
    }
    PlgFrkStatus WantsViewPortEvents(bool* wants) override {
        return Answer("WantsViewPortEvents", wants, true);
    }
    PlgFrkStatus RootGroupHandle(int32_t) override {
        return Act("RootGroupHandle");
    }
    PlgFrkStatus PluginVersion(int32_t* version) override {
        return Answer("PluginVersion", version, int32_t{12});
    }
    PlgFrkStatus PluginIndex(int32_t index) override {
        // Kept before Act, even if this call fails, because the later AddPluginAction calls pass
        // it to the host.
        State().index = index;
        return Act("PluginIndex");
    }
    PlgFrkStatus UserLCIDChanged(int32_t) override {
        return Act("UserLCIDChanged");
    }
    PlgFrkStatus KeyPress(int16_t, int16_t) override {
        return Act("KeyPress");
    }
    PlgFrkStatus SupportsImport(bool* supports) override {
        return Answer("SupportsImport", supports, State().fileFormat);
    }
    PlgFrkStatus SupportsExport(bool* supports) override {
        return Answer("SupportsExport", supports, State().fileFormat);
    }
    PlgFrkStatus Import(int32_t*) override {
        // The argument is left unwritten even on success, as it is in Export.
        return Act("Import");
    }
    PlgFrkStatus Export(int32_t*) override {
        return Act("Export");
    }
    PlgFrkStatus ToolbarFrame(QWidget** frame) override {
        // Gives the caller a plain pointer to the bar; if the bar has been deleted, the answer is
        // a success with a null frame.
        return Answer("ToolbarFrame", frame, static_cast<QWidget*>(toolbar_.data()));
    }
    PlgFrkStatus ResetToolbarFrame() override {
        return Act("ResetToolbarFrame");
    }
    PlgFrkStatus ToolbarFlag29(int32_t) override {
        return Act("ToolbarFlag29");
    }
    PlgFrkStatus ToolbarBandIndex(int32_t* index) override {
        // The question mark separates reading from setting: the two overloads share a name, but a
        // test can count or misdirect "ToolbarBandIndex?" and "ToolbarBandIndex" independently.
        return Answer("ToolbarBandIndex?", index, band_);
    }
    PlgFrkStatus ToolbarBandIndex(int32_t index) override {
        // Assigned before Act, so a refused setting still sticks: after setting 2 with Fail, the
        // reading overload answers 2. ToolbarFrameIndex works the same way.
        band_ = index;
        return Act("ToolbarBandIndex");
    }
    PlgFrkStatus ToolbarFrameIndex(int32_t* index) override {
        return Answer("ToolbarFrameIndex?", index, frame_);
    }
    PlgFrkStatus ToolbarFrameIndex(int32_t index) override {
        frame_ = index;
        return Act("ToolbarFrameIndex");
    }

private:
    // Clears itself when the bar is deleted elsewhere, which both ToolbarFrame and the destructor
    // depend on.
    QPointer<QToolBar> toolbar_;
    int32_t band_ = 0;
    int32_t frame_ = 0;
};

} // namespace

PLGFRK_EXPORT_PLUGIN(CarelessPlugin)

extern "C" __attribute__((visibility("default"))) CarelessPluginState* CarelessPluginStateOf() {
    // The address stays valid while the library is loaded and still belongs to it, so the caller
    // must not delete it. Changes made through it take effect at the plug-in's next operation.
    return &State();
}
