#pragma once

// Scene trees for tests without windows: they keep their nodes' texts, pictures and parents, and
// the selected node.
#include "math/AppError.h"
#include "scene/SceneTreeNodes.h"

#include <QHash>
#include <QString>
#include <vector>

class RecordedTreeNodes : public SceneTreeNodes {
public:
    bool HasNode(const QString& key) const override { return texts.contains(key); }
    QString NodeText(const QString& key) const override { return texts.value(key); }
    void SetNodeText(const QString& key, const QString& text) override { texts[key] = text; }
    QString NodeImage(const QString& key) const override { return images.value(key); }
    void SetNodeImage(const QString& key, const QString& image) override { images[key] = image; }
    void AddNode(const QString& parentKey, const QString& key, const QString& text,
                 const QString& image) override {
        if (texts.contains(key))
            throw AppError(errTreeKeyNotUnique, QStringLiteral("Key is not unique"));
        texts.insert(key, text);
        images.insert(key, image);
        parents.insert(key, parentKey);
    }
    void RemoveNode(const QString& key) override { texts.remove(key); }
    void PopulateGroupsBelow(int32_t, const QString&) override {}
    std::vector<QString> ChildKeys(const QString& parentKey) const override {
        std::vector<QString> keys;
        for (auto it = parents.cbegin(); it != parents.cend(); ++it)
            if (it.value() == parentKey && texts.contains(it.key()))
                keys.push_back(it.key());
        return keys;
    }
    void SelectNode(const QString& key) override { selected = key; }
    QString ParentKey(const QString& key) const override { return parents.value(key); }
    void ClearSelectedNode(const QString&) override { selected.clear(); }

    QString selected;
    QHash<QString, QString> texts;
    QHash<QString, QString> images;
    QHash<QString, QString> parents;
};
