#pragma once

#include "panels/KeyedTree.h"

#include <cstdint>

// The tree of the workspace's light tab, showing the document's light tree
// (scene/SceneTreeNodes): the scene's lights below the folder "LIGHT" (key
// "Light" and the handle, picture "Light", or "Light Invisible" while the light is hidden).
// The fill (PopulateLights) rebuilds the light markers: a light that is not saved with the world keeps a
// hidden marker and gets no node.
//
// A click on a light's node selects the light and shows the light panel filled from it; a click
// on the folder selects nothing and hides the panel. Confirming an edited label renames the
// light, undoably (the folder keeps its key word); a right-button release opens the light menu
// while a world is loaded; F2 starts the label edit.
class trwLight : public KeyedTree {
    Q_OBJECT
public:
    explicit trwLight(QWidget* parent = nullptr);
    ~trwLight() override;

    // The workspace panel's light tree; null while there is none.
    static trwLight* Instance();

    // The tree's events (public for the commands and tests that raise them).
    void AfterLabelEdit(QTreeWidgetItem* node, bool& cancel, QString& newString) override;
    void NodeClick(QTreeWidgetItem* node) override;
    void Collapse(QTreeWidgetItem* node) override;
    void Expand(QTreeWidgetItem* node) override;
    void MouseUp(int16_t button, const QPoint& globalPos) override;
    void KeyDown(int32_t keyCode) override;
};

// The light tree's fills (SceneTreeNodes' ResetLights and PopulateLights), on the current
// document's nodes; nothing while there is none.
void trwLight_Reset();
void trwLight_Populate();
