#pragma once

#include "app/Notifier.h"
#include "scene/SceneTreeNodes.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <unordered_map>

class KeyedTree;
class QTabWidget;
class trwCamTrackBK;
class trwGroupView;
class trwLight;

// The workspace panel's three scene trees as one set of keyed nodes for the commands below the
// panel: each key goes to the tree its prefix names (groups and polygons to the group tree,
// cameras, tracks, backgrounds and their folders to the camera tree, lights and "LIGHT" to the
// light tree). It registers itself as the program's SceneTreeNodes while it lives.
class WorkspaceTrees : public QObject, public SceneTreeNodes {
    Q_OBJECT
public:
    // Puts the group tree on tab 0, the camera tree on tab 2 and the light tree on tab 5 of the
    // workspace tabs, at the top of each page (the camera tree inside the page's frame
    // frmCamBKTrk); the set lives as long as the tabs.
    static WorkspaceTrees* PlaceIn(QTabWidget& tabWorkspace);
    ~WorkspaceTrees() override;

    trwGroupView* GroupTree() const;
    trwCamTrackBK* CamTrackBKTree() const;
    trwLight* LightTree() const;

    // The selection's mark on the node of key, in its tree (KeyedTree::HighlightNode).
    void HighlightNode(const QString& key);
    void DeHighlightNode(const QString& key);
    // Scrolls the node of key into view, selects it and gives its tree the focus.
    void ShowAndSelectNode(const QString& key);
    // The node of key becomes its tree's current node, without scrolling or focus; an empty key
    // leaves the group tree with none.
    void SetCurrentNode(const QString& key);

    // SceneTreeNodes
    bool HasNode(const QString& key) const override;
    QString NodeText(const QString& key) const override;
    void SetNodeText(const QString& key, const QString& text) override;
    QString NodeImage(const QString& key) const override;
    void SetNodeImage(const QString& key, const QString& image) override;
    void AddNode(const QString& parentKey, const QString& key, const QString& text,
                 const QString& image) override;
    void RemoveNode(const QString& key) override;
    void PopulateGroupsBelow(int32_t father, const QString& fatherName) override;
    std::vector<QString> ChildKeys(const QString& parentKey) const override;
    QString ParentKey(const QString& key) const override;
    void SelectNode(const QString& key) override;
    void ClearSelectedNode(const QString& key) override;

private:
    explicit WorkspaceTrees(QObject* parent);
    // The tree of key; an unknown key raises "Element not found".
    KeyedTree& TreeOf(const QString& key) const;
    // The nodes of polygons that lost theirs with their group's node or their fake delete, put
    // back below their group's node where it shows again.
    void PutBackPolygonNodes();

    QPointer<trwGroupView> groups_;
    QPointer<trwCamTrackBK> cameras_;
    QPointer<trwLight> lights_;
    // A fake-deleted polygon's node leaves the group tree, its text kept until the polygon comes
    // back, when the node comes back below its group's node; so do the polygon nodes below a
    // group's node taken out, when the group's node comes back; a polygon moved to another group
    // takes its node there.
    Connection polygonGone_;
    Connection polygonBack_;
    Connection polygonRegrouped_;
    // The selected entity's node is marked (HighlightNode), the one before unmarked, while this
    // is the program's set of trees.
    Connection entityDeselected_;
    Connection entitySelected_;
    // A group, track or background that leaves the world leaves no current node behind (a
    // track's folder becomes current); a track or background that comes back becomes current; a
    // group added at the top level gets its nodes.
    Connection entityLeft_;
    Connection entityBack_;
    Connection groupAdded_;
    std::unordered_map<int32_t, QString> goneNodeTexts_;
};
