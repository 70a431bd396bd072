// One plug-in for the loader's and the events' tests, built several times with different
// defaults: TEST_PLUGIN_NAME, TEST_PLUGIN_VERSION, TEST_PLUGIN_KIND, TEST_PLUGIN_IMPORT,
// TEST_PLUGIN_TOOLBAR (0 none, 1 a tool bar), TEST_PLUGIN_FAIL_WORLD, TEST_PLUGIN_THROW_MOVE. It keeps
// the host it is given, through which the tests drive the host's services.
#include "TestPluginState.h"
#include "plgfrk/PlgFrk.h"
#include "plgfrk/PlgFrkMainWindow.h"

#include <QPointer>
#include <QToolBar>
#include <stdexcept>
#include <string>

namespace {

// The state belongs to the library, not to a plug-in object, so calls recorded by one object can
// still be read after that object is deleted. It is built on the first use, whichever caller comes
// first, and has its name from then on.
TestPluginState& State() {
    static TestPluginState state = [] {
        TestPluginState s;
        s.name = TEST_PLUGIN_NAME;
        return s;
    }();
    return state;
}

// Keeps the calls in the order they arrive. No lock guards the list, so calls must not come from
// two threads at once.
void Record(const std::string& call) {
    State().calls.push_back(call);
}

PlgFrkStatus Ok() {
    return PlgFrkStatus::Ok();
}

std::string Mouse(const char* what, int16_t i, int16_t b, int16_t s, float x, float y) {
    return std::string(what) + " " + std::to_string(i) + " " + std::to_string(b) + " " + std::to_string(s) +
           " " + std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y));
}

class TestPlugin final : public IPlgFrktoZUL {
public:
    TestPlugin() {
        if (TEST_PLUGIN_TOOLBAR) {
            toolbar_ = new QToolBar;
            toolbar_->addAction(QStringLiteral("Test"));
        }
    }
    ~TestPlugin() override {
        Record("destroyed");
        // The pointer turns null when something else, such as a parent widget, has already deleted
        // the tool bar; the delete then does nothing instead of freeing it twice.
        delete toolbar_.data();
    }

    PlgFrkStatus WorldChanged() override {
        // Recorded before the refusal, so a call that fails is still in the list.
        Record("WorldChanged");
        if (TEST_PLUGIN_FAIL_WORLD)
            return PlgFrkStatus::Failure(1234, QStringLiteral("World refused"), QStringLiteral("TestPlugin"));
        return Ok();
    }
    PlgFrkStatus SetHost(IZULtoPlgFrk* host) override {
        Record(host ? "SetHost" : "SetHost null");
        State().host = host;
        // The main window is asked for only through a host that is there. A null host clears both
        // pointers, so nothing of the former host stays in the state.
        State().mainWindow = host ? PlgFrkMainWindow(host) : nullptr;
        return Ok();
    }
    PlgFrkStatus PluginType(int32_t* kind) override {
        Record("PluginType");
        *kind = TEST_PLUGIN_KIND;
        return Ok();
    }
    // The comma runs Record first and then gives Ok() as the value returned; the other one-line
    // methods work the same way.
    PlgFrkStatus Undo() override { return Record("Undo"), Ok(); }
    PlgFrkStatus Redo() override { return Record("Redo"), Ok(); }
    PlgFrkStatus SelectedEntityChanged() override { return Record("SelectedEntityChanged"), Ok(); }
    PlgFrkStatus ViewPortMouseUp(int16_t& i, int16_t& b, int16_t& s, float& x, float& y,
                                 bool* handled) override {
        Record(Mouse("MouseUp", i, b, s, x, y));
        // x is the caller's own variable, so the shift reaches the caller, while the list keeps
        // the value received: with x 10 and addToX 5, the text says 10 and the caller goes on with
        // 15.
        x += State().addToX;
        *handled = State().mouseUpAnswer;
        return Ok();
    }
    PlgFrkStatus ViewPortMouseMove(int16_t& i, int16_t& b, int16_t& s, float& x, float& y,
                                   bool* handled) override {
        Record(Mouse("MouseMove", i, b, s, x, y));
        // Thrown after the call is recorded but before x or the answer is written, so the caller's
        // values stay as they were.
        if (TEST_PLUGIN_THROW_MOVE)
            throw std::runtime_error("mouse-move exploded");
        x += State().addToX;
        *handled = false;
        return Ok();
    }
    PlgFrkStatus ViewPortPaint(int16_t index, int32_t dc) override {
        Record("Paint " + std::to_string(index));
        return Ok();
    }
    // Read from the state at each call, so a name changed there shows in the next answer, here and
    // in the tool bar's caption.
    PlgFrkStatus PluginName(QString* name) override {
        *name = QString::fromStdString(State().name);
        return Ok();
    }
    PlgFrkStatus ToolbarMenuCaption(QString* caption) override {
        *caption = QString::fromStdString(State().name) + QStringLiteral(" bar");
        return Ok();
    }
    PlgFrkStatus WantsViewPortEvents(bool* wants) override {
        *wants = State().wantsViewportEvents;
        return Ok();
    }
    PlgFrkStatus RootGroupHandle(int32_t handle) override {
        return Record("RootGroupHandle " + std::to_string(handle)), Ok();
    }
    PlgFrkStatus PluginVersion(int32_t* version) override {
        *version = TEST_PLUGIN_VERSION;
        return Ok();
    }
    PlgFrkStatus PluginIndex(int32_t index) override {
        State().index = index;
        return Record("PluginIndex " + std::to_string(index)), Ok();
    }
    PlgFrkStatus UserLCIDChanged(int32_t lcid) override {
        return Record("UserLCIDChanged " + std::to_string(lcid)), Ok();
    }
    PlgFrkStatus KeyPress(int16_t key, int16_t shift) override {
        return Record("KeyPress " + std::to_string(key) + " " + std::to_string(shift)), Ok();
    }
    PlgFrkStatus SupportsImport(bool* supports) override { return *supports = TEST_PLUGIN_IMPORT, Ok(); }
    PlgFrkStatus SupportsExport(bool* supports) override { return *supports = false, Ok(); }
    PlgFrkStatus Import(int32_t*) override {
        Record("Import");
        // The hook runs inside the host's call and its status becomes the answer, so a test can
        // act, or fail, in the middle of an import. Without a hook the import succeeds.
        return State().onImport ? State().onImport() : Ok();
    }
    PlgFrkStatus Export(int32_t*) override { return Record("Export"), Ok(); }
    PlgFrkStatus ToolbarFrame(QWidget** frame) override {
        *frame = toolbar_.data();
        return Ok();
    }
    PlgFrkStatus ResetToolbarFrame() override { return Record("ResetToolbarFrame"), Ok(); }
    PlgFrkStatus ToolbarFlag29(int32_t v) override {
        return Record("ToolbarFlag29 " + std::to_string(v)), Ok();
    }
    // Reading the index leaves no entry in the list; only setting it does. The same holds for the
    // frame index.
    PlgFrkStatus ToolbarBandIndex(int32_t* index) override { return *index = band_, Ok(); }
    PlgFrkStatus ToolbarBandIndex(int32_t index) override {
        band_ = index;
        return Record("ToolbarBandIndex " + std::to_string(index)), Ok();
    }
    PlgFrkStatus ToolbarFrameIndex(int32_t* index) override { return *index = frame_, Ok(); }
    PlgFrkStatus ToolbarFrameIndex(int32_t index) override {
        frame_ = index;
        return Record("ToolbarFrameIndex " + std::to_string(index)), Ok();
    }

private:
    QPointer<QToolBar> toolbar_;
    int32_t band_ = 0;
    int32_t frame_ = 0;
};

} // namespace

PLGFRK_EXPORT_PLUGIN(TestPlugin)

extern "C" __attribute__((visibility("default"))) TestPluginState* TestPluginStateOf() {
    // The address stays good while the library is loaded, and changes written through it steer the
    // plug-in's later answers.
    return &State();
}
