/*
 * Opens the bend dialog only when the selected entity is a group; any other selection gets an
 * information message and ends the command, all inside the TraceFailuresOf wrapper.
 */
#include "modelling/BendGrp.h"

#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "modelling/ModellingDialogHost.h"
#include "modelling/formBend.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/SelectionState.h"

void BendGrp() {
    TraceFailuresOf(QStringLiteral("Form1"), "BendGrp", [] {
        if (Sel().SelectedEntityType() != EntityGroup) {
            MsgBox(gStr[63], vbOKOnly | vbInformation, gStr[89]);
            return;
        }
        formBend::ShowModal(RequireModellingDialogHost().OwnerWindow());
    });
}
