#pragma once

#include "viewport/EngineSurface.h"

#include <QWidget>
#include <cstdint>

// The simplification dialog's preview picture: a surface registered with the engine under a
// window handle of its own, which shows the picture the engine last presented for it. Its
// owner renders into it; mouse input and paint requests go to the owner by signal.
class SurfSimPreview : public QWidget {
    Q_OBJECT
public:
    explicit SurfSimPreview(QWidget* parent = nullptr);
    ~SurfSimPreview() override;

    int64_t WindowHandle() const { return surface_.Handle(); }
    // Registers the current size with the engine when it changed; false when it cannot.
    bool EnsureEngineSurface();
    // Whether the engine holds a presented picture of the widget's size.
    bool HasCurrentPicture() const;

signals:
    // The picture is to be rendered again (no picture of the current size yet).
    void RenderRequested();
    // Button: 1 left, 2 right, 4 middle (the buttons down for a move); x and y in pixels.
    void MousePressed(int Button, int Shift, double X, double Y);
    void MouseMoved(int Button, int Shift, double X, double Y);
    void MouseReleased(int Button, int Shift, double X, double Y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    EngineSurface surface_;
    bool painting_ = false;
};
