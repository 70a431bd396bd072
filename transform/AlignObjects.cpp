/*
 * Runs the align tool in three steps driven by the host window. AlignObjects checks the selection
 * and shows the tool's cursor, the mouse-move handler changes that cursor over objects that can be
 * a target, and the mouse-up handler opens the dialog for the object picked. The two mouse
 * handlers do not ask whether the Align button is pressed, so their caller must route events here
 * while the tool is on.
 */
#include "transform/AlignObjects.h"

#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "math/MathChecks.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/SelectionState.h"
#include "transform/TransformHost.h"
#include "transform/formAlign.h"

namespace {

const QString kForm = QStringLiteral("Form1");
constexpr int kSelectSourceFirst = 72;

// Shared by hover and release, so the target cursor and the click agree on what can be picked.
bool IsTargetKind(int32_t kind) {
    return kind == EntityGroup || kind == EntityCamera || kind == EntityLight;
}

} // namespace

void AlignObjects() {
    TraceFailuresOf(kForm, "AlignObjects", [&] {
        TransformHost& host = RequireTransformHost();
        if (!host.WorldLoaded() || !host.AlignButtonPressed())
            return;
        if (Sel().SelectedEntityType() == EntityNone) {
            MsgBox(gStr[kSelectSourceFirst], vbInformation | vbOKOnly, QStringLiteral("Align"));
            // The tool cannot start without a source, so the button must not stay pressed.
            host.ReleaseAlignButton();
            return;
        }
        host.SetViewportCursor(QStringLiteral("Align Mode"));
    });
}

void AlignObjects_MouseMove(int16_t&, float& x, float& y) {
    TraceFailuresOf(kForm, "AlignObjects_MouseMove", [&] {
        TransformHost& host = RequireTransformHost();
        int32_t kind = 0;
        int32_t handle = 0;
        host.PickEntityAt(CLng(x), CLng(y), kind, handle);
        host.SetViewportCursor(IsTargetKind(kind) ? QStringLiteral("Align Target")
                                                  : QStringLiteral("Align Mode"));
    });
}

void AlignObjects_MouseUp(int16_t& button, float& x, float& y) {
    TraceFailuresOf(kForm, "AlignObjects_MouseUp", [&] {
        if (button != 1)
            return;
        TransformHost& host = RequireTransformHost();
        int32_t kind = 0;
        int32_t handle = 0;
        host.PickEntityAt(CLng(x), CLng(y), kind, handle);
        if (IsTargetKind(kind))
            formAlign::ShowModal(host.DialogOwner(), kind, handle);
    });
}
