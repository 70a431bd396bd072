#pragma once

#include "viewport/EngineSurface.h"

#include <QImage>
#include <QWidget>
#include <cstdint>

class QFrame;
class QLabel;

// One viewport: a surface registered with the engine under its own window handle, which shows
// the picture the engine last presented for it, with the caption label of its view in the
// top-left corner.
class picWindow : public QWidget {
    Q_OBJECT
public:
    picWindow(int index, QWidget* parent = nullptr);
    ~picWindow() override;

    int Index() const { return index_; }
    // The engine's window handle of this viewport.
    int64_t WindowHandle() const { return surface_.Handle(); }
    QLabel* lblPicView() const { return label_; }

    // Registers the current size with the engine when it changed; false when the widget has
    // no inner area to render into.
    bool EnsureEngineSurface();
    // Shows the picture just presented by the engine, at once unless a paint is under way; a
    // transient picture shown before is dropped.
    void ShowPresentedPicture();
    // A copy of the picture the engine last presented for this viewport; null when there is
    // none of the viewport's size.
    QImage PresentedPicture() const;
    // Shows picture (the presented one with a mark drawn over it, such as a rubber band) at once,
    // until the next paint. The engine's own picture is left as it is.
    void ShowTransientPicture(const QImage& picture);
    // Whether the engine holds a presented picture of the widget's current size.
    bool HasCurrentPicture() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int index_;
    EngineSurface surface_;
    bool painting_ = false;
    QImage transient_;
    QFrame* frame_ = nullptr;
    QLabel* label_ = nullptr;
};
