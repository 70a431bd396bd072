#include "entities/EntityCommands.h"

#include "app/LocaleResources.h"
#include "entities/formCreateTrack.h"
#include "scene/EntityType.h"
#include "scene/SelectionState.h"
#include "scene/TrackHelpers.h"
#include "scene/TrackSelection.h"

namespace {
QString gNewObjType;
} // namespace

void cmbTrackPoint_InitialSetup() {}
void cmbNewObjType_InitialSetup() {}
void DeleteSelected() {}
void cmdCreate_Click() {}

bool cmbNewObjType_SetKind(const QString& kind) {
    for (const int entry : {32, 84, 33, 34, 85, 35}) {
        const QString& text = gStr[static_cast<size_t>(entry)];
        if (text.compare(kind, Qt::CaseInsensitive) == 0) {
            gNewObjType = text;
            return true;
        }
    }
    return false;
}

QString cmbNewObjType_Text() {
    return gNewObjType;
}
void CreateNewCam() {}
void CreateLight(int32_t&) {}
void ShowSelectionWindow() {}
void ResetCustomTrk() {
    formCreateTrack::Instance().CustomMode = false;
}

void MonitorInsertTrackPoint(int16_t, float, float) {}
void CreateCustomTrack(int16_t, float, float) {}
void SelectMultipleTrackPts() {}
void ComputeSelTrackPtsAvgCenter() {}
void UpdateTrackCenter() {
    if (SelectedEntityType == EntityTrack)
        GetTrackCenter(SelectedEntity, TrackCenter);
}
void InsertTrackPt() {}
void mnuGroupMenu_HideObsoleteItems() {}
void mnuCamTrkBkMenu_HideObsoleteItems() {}
void mnuLightMenu_HideObsoleteItems() {}
