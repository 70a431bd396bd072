#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>

// The viewer's one window: it opens a world and lets the user look around it. Drag with the
// left button to turn the view, with the right button to move forwards and back; the wheel
// moves too; W, S, Up and Down walk, A and D step aside, Left and Right turn, Q and E rise and
// sink, Shift goes faster, Home returns to the first view.
class ViewerWindow : public QWidget {
public:
    explicit ViewerWindow(const QString& worldFile, QWidget* parent = nullptr);
    ~ViewerWindow() override;

    // Whether the world opened; otherwise the window shows why not (Problem).
    bool WorldOpened() const { return opened_; }
    const QString& Problem() const { return problem_; }
    // What killed saves left in the world's folder that was not taken back, shown over the world
    // until the user moves; empty when nothing was.
    const QString& Notice() const { return notice_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OpenWorld(const QString& worldFile);
    void ResetView();
    void Walk(double forward, double left, double up);
    void Turn(double yawDegrees, double pitchDegrees);

    int64_t window_;
    int32_t camera_ = 0;
    bool opened_ = false;
    QString problem_;
    QString notice_;
    // The world's box: the first view looks at its centre and frames the sphere around it (of
    // that radius), steps follow its size.
    std::array<double, 3> centre_ = {0, 0, 0};
    double size_ = 100;
    double radius_ = 87;
    // Whether the user has moved the view since it was framed.
    bool moved_ = false;
    QPoint lastMouse_;
};
