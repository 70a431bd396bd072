#pragma once

#include <QString>
#include <QTreeWidgetItem>
#include <cstdint>

// The textures tree's node keys: the two folders' keys, and a bitmap's or animation's key made of
// its prefix and engine handle ("Map12", "Animation3").
namespace TextureNodeKeys {

inline const QString kMapFolder = QStringLiteral("MAP");
inline const QString kAnimationFolder = QStringLiteral("ANIMATION");
inline const QString kMapPrefix = QStringLiteral("Map");
inline const QString kAnimationPrefix = QStringLiteral("Animation");

inline QString KeyOf(const QTreeWidgetItem* node) {
    return node ? node->data(0, Qt::UserRole).toString() : QString();
}

inline QString ParentKeyOf(const QTreeWidgetItem* node) {
    return node ? KeyOf(node->parent()) : QString();
}

// The handle in a node's key, after its folder's prefix; 0 for a folder or another node.
inline int32_t HandleOf(const QTreeWidgetItem* node) {
    const QString parent = ParentKeyOf(node);
    const QString key = KeyOf(node);
    if (parent == kMapFolder)
        return key.mid(kMapPrefix.size()).toInt();
    if (parent == kAnimationFolder)
        return key.mid(kAnimationPrefix.size()).toInt();
    return 0;
}

} // namespace TextureNodeKeys
