#pragma once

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
    int64_t WindowHandle() const { return handle_; }
    QLabel* lblPicView() const { return label_; }

    // Registers the current size with the engine when it changed; false when the widget has
    // no inner area to render into.
    bool EnsureEngineSurface();
    // Shows the picture just presented by the engine, at once unless a paint is under way.
    void ShowPresentedPicture();
    // Shows picture (the presented one with something drawn over it) at once, until the next
    // presented picture.
    void ShowOverlayPicture(const QImage& picture);
    // Whether the engine holds a presented picture of the widget's current size.
    bool HasCurrentPicture() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int index_;
    int64_t handle_;
    QSize registered_;
    bool painting_ = false;
    QImage overlay_;
    QFrame* frame_ = nullptr;
    QLabel* label_ = nullptr;
};
