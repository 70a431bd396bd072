#pragma once

#include <QObject>
#include <cstdint>

class QMimeData;
class ViewportHost;

// Drops on the four viewports: a world file dragged from outside opens as the current world; a
// model dragged from the gallery's preview merges into the world at the point under the
// pointer, as one undoable creation, and becomes the selection.
class ViewportDrop : public QObject {
    Q_OBJECT
public:
    explicit ViewportDrop(ViewportHost& host);

    // The effect a drop would have (0 none, 1 copy, 2 move); proposed is what the platform
    // offers.
    int16_t picWindow_OLEDragOver(int16_t index, const QMimeData& data, int16_t proposed) const;
    // A drop on viewport index at (x, y), pixels of the viewport.
    void picWindow_OLEDragDrop(int16_t index, const QMimeData& data, float x, float y);

    // World files open from any of these extensions; gallery models only from wld and plomex.
    static bool IsWorldExtension(const QString& extension);
    static bool IsModelExtension(const QString& extension);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int16_t ViewIndex(const QObject* watched) const;
    void DropWorldFile(const QString& file);
    void DropGalleryModel(int16_t index, float x, float y);

    ViewportHost& host_;
};
