#pragma once

#include "app/Notifier.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

class KeyedTree;
class QTabWidget;
class trwCamTrackBK;
class trwGroupView;
class trwLight;

// The workspace panel's three scene trees, each showing its tree of the world document's nodes
// (scene/SceneTreeNodes), reached as one by key for the selection's marks: each key goes to the
// tree its prefix names (groups and polygons to the group tree, cameras, tracks, backgrounds and
// their folders to the camera tree, lights and "LIGHT" to the light tree).
class WorkspaceTrees : public QObject {
    Q_OBJECT
public:
    // Puts the group tree on tab 0, the camera tree on tab 2 and the light tree on tab 5 of the
    // workspace tabs, at the top of each page (the camera tree inside the page's frame
    // frmCamBKTrk); the set lives as long as the tabs.
    static WorkspaceTrees* PlaceIn(QTabWidget& tabWorkspace);
    ~WorkspaceTrees() override;

    // The workspace panel's trees; null while there are none.
    static WorkspaceTrees* Instance();

    // Whether the tree that key names shows a node of key.
    bool HasNode(const QString& key) const;
    // The selection's mark on the node of key, in its tree (KeyedTree::HighlightNode).
    void HighlightNode(const QString& key);
    void DeHighlightNode(const QString& key);
    // Scrolls the node of key into view, selects it and gives its tree the focus.
    void ShowAndSelectNode(const QString& key);
    // The node of key becomes its tree's current node, without scrolling or focus; an empty key
    // leaves the group tree with none.
    void SetCurrentNode(const QString& key);

private:
    explicit WorkspaceTrees(QObject* parent);
    // The tree of key; an unknown key raises "Element not found".
    KeyedTree& TreeOf(const QString& key) const;

    QPointer<trwGroupView> groups_;
    QPointer<trwCamTrackBK> cameras_;
    QPointer<trwLight> lights_;
    // The selected entity's node is marked (HighlightNode), the one before unmarked; a group that
    // leaves the world leaves no current node behind, a track leaves its folder current, and so
    // does a selected camera, light or background (or a member of the selected set), so that no
    // neighbour of its node seems selected; a track or background that comes back becomes current.
    Connection entityDeselected_;
    Connection entitySelected_;
    Connection entityLeft_;
    Connection entityBack_;
    // Once the selection is followed, exactly the node of what is selected carries the mark, none
    // for a multiple selection or none, and none of what was selected before, whatever the
    // notices before told.
    Connection selectionChanged_;
    void MarkSelected();
    // The keys marked, some of whose nodes may have gone since.
    QSet<QString> marked_;
};
