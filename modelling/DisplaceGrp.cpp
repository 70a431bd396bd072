/*
 * Lets the command through only for a selected group, then runs the displace dialog modally.
 */
#include "modelling/DisplaceGrp.h"

#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "modelling/ModellingDialogHost.h"
#include "modelling/formDisplace.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/SelectionState.h"

void DisplaceGrp() {
    TraceFailuresOf(QStringLiteral("Form1"), "DisplaceGrp", [] {
        if (Sel().SelectedEntityType() != EntityGroup) {
            MsgBox(gStr[63], vbOKOnly | vbInformation, gStr[88]);
            return;
        }
        // Throws when no host is registered, so the dialog is not opened without one.
        formDisplace::ShowModal(RequireModellingDialogHost().OwnerWindow());
    });
}
