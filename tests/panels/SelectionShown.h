#pragma once

// What the main window shows of the selection, beside the selection itself, as text a table of
// cases can name: the marked (bold) nodes of the three scene trees, each tree's selected node,
// the group name box and the entity frames up on the workspace panel. Nodes and entities are
// named by their texts, a node below another as "A/B".
#include "engine/Qor.h"
#include "panels/KeyedTree.h"
#include "panels/WorkspacePanel.h"
#include "panels/trwCamTrackBK.h"
#include "panels/trwGroupView.h"
#include "panels/trwLight.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/MultipleSelection.h"

#include <QLineEdit>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

struct SelectionShown {
    std::string selection; // "none", "group A", "multiple: A D" (groups, then cameras, lights)
    std::string marked;    // the bold nodes of all trees, sorted, space separated
    std::string current;   // each tree's selected node, "-" for none: "groups cameras lights"
    std::string nameBox;   // the group name box's text, "(off)" after it when disabled
    std::string frames;    // the camera, track, background and light frames up
    bool operator==(const SelectionShown&) const = default;
};

inline void PrintTo(const SelectionShown& s, std::ostream* os) {
    *os << "{selection '" << s.selection << "', marked '" << s.marked << "', current '" << s.current
        << "', name box '" << s.nameBox << "', frames '" << s.frames << "'}";
}

inline std::string NodePath(const QTreeWidgetItem* node) {
    std::string path;
    for (const QTreeWidgetItem* n = node; n; n = n->parent())
        path = n->text(0).toStdString() + (path.empty() ? "" : "/" + path);
    return path;
}

inline SelectionShown ShownOfSelection() {
    SelectionShown shown;
    const Document& doc = Doc();
    const auto name = [](int32_t handle) { return GetEntityName(handle).toStdString(); };
    switch (doc.Sel().SelectedEntityType()) {
    case EntityNone:
        shown.selection = "none";
        break;
    case EntityGroup:
        shown.selection = "group " + name(doc.Sel().SelectedEntity());
        break;
    case EntityCamera:
        shown.selection = "camera " + name(doc.Sel().SelectedEntity());
        break;
    case EntityTrack:
        shown.selection = "track " + name(doc.Sel().SelectedEntity());
        break;
    case EntityLight:
        shown.selection = "light " + name(doc.Sel().SelectedEntity());
        break;
    case EntityBackground:
        shown.selection = "background " + name(doc.Sel().SelectedEntity());
        break;
    case EntityMultiple: {
        shown.selection = "multiple:";
        const MultipleSelection& set = doc.Sel().SelObjects();
        for (int32_t i = 1; i <= set.NumOfGrps(); ++i)
            shown.selection += " " + name(set.GetGrp(i));
        for (int32_t i = 1; i <= set.NumOfCams(); ++i)
            shown.selection += " " + name(set.GetCam(i));
        for (int32_t i = 1; i <= set.NumOfLights(); ++i)
            shown.selection += " " + name(set.GetLight(i));
        break;
    }
    default:
        shown.selection = "kind " + std::to_string(doc.Sel().SelectedEntityType());
        break;
    }

    std::vector<std::string> marked;
    for (const KeyedTree* tree : std::initializer_list<const KeyedTree*>{
             trwGroupView::Instance(), trwCamTrackBK::Instance(), trwLight::Instance()}) {
        for (QTreeWidgetItemIterator it(const_cast<KeyedTree*>(tree)); *it; ++it)
            if ((*it)->font(0).bold())
                marked.push_back(NodePath(*it));
        const QTreeWidgetItem* current = tree->currentItem();
        shown.current += (shown.current.empty() ? "" : " ") + (current ? NodePath(current) : "-");
    }
    std::sort(marked.begin(), marked.end());
    for (const std::string& m : marked)
        shown.marked += (shown.marked.empty() ? "" : " ") + m;

    if (const WorkspacePanel* panel = CurrentWorkspacePanel()) {
        shown.nameBox = panel->txtSelectedGrpName->text().toStdString();
        if (!panel->txtSelectedGrpName->isEnabled())
            shown.nameBox += "(off)";
        const std::pair<const QWidget*, const char*> frames[] = {{panel->frmCam, "camera"},
                                                                 {panel->frmTrack, "track"},
                                                                 {panel->frmBackground, "background"},
                                                                 {panel->frmLight, "light"}};
        for (const auto& [frame, what] : frames)
            if (!frame->isHidden())
                shown.frames += (shown.frames.empty() ? "" : " ") + std::string(what);
    }
    return shown;
}
