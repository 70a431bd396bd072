#include "viewer/ViewerWindow.h"

#include "app/EditorSaveFolders.h"
#include "app/WorldLoadFailure.h"
#include "engine/EngineLogLine.h"
#include "engine/WorldBitmapsFolder.h"
#include "kestrom/kestrom.h"
#include "viewer/ViewerTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

// Degrees of turn per pixel of drag, and the share of the world's size per step.
constexpr double kTurnPerPixel = 0.25;
constexpr double kStepShare = 0.02;
constexpr int32_t kLoadMode = 4;
constexpr double kZoomDegrees = 60, kRadiansPerDegree = 3.14159265358979323846 / 180;
// The world's sphere takes this share of the view's narrower half-angle at most.
constexpr double kMargin = 1.08;

// What the engine's sweep of the editor's temporary save folders or its recovery of killed saves
// left as it was in the world's folder, one line a folder, in the interface language.
void CollectLeftSaveFolders(QStringList& lines) {
    const int32_t count = QOR_engine_get_number_of_left_save_folders();
    for (int32_t i = 0; i < count; ++i) {
        char folder[4096] = {};
        const int32_t kind = QOR_engine_get_left_save_folder(i, folder, static_cast<int32_t>(sizeof folder));
        if (const int32_t text = LeftSaveFolderText(kind))
            lines << ViewerString(text).arg(QString::fromLocal8Bit(folder));
    }
}

} // namespace

ViewerWindow::ViewerWindow(const QString& worldFile, QWidget* parent)
    : QWidget(parent), window_(reinterpret_cast<intptr_t>(this)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(320, 240);
    resize(1024, 720);
    OpenWorld(worldFile);
    setWindowTitle(ViewerString(kStrViewerTitle) + QFileInfo(worldFile).fileName());
}

ViewerWindow::~ViewerWindow() {
    QOR_engine_release_window(window_);
}

void ViewerWindow::OpenWorld(const QString& worldFile) {
    if (worldFile.isEmpty()) {
        problem_ = ViewerString(kStrViewerNoWorld);
        return;
    }
    const QFileInfo file(worldFile);
    const QByteArray path = QFile::encodeName(file.absoluteFilePath());
    const QByteArray bitmaps =
        QFile::encodeName(WorldBitmapsFolderThrough(QOR_engine_get_bitmaps_folder, file.absoluteFilePath()));
    // The load takes killed saves back itself; these first passes name what they leave as it was:
    // the editor's temporary folders that nothing takes back (an earlier version's), which the
    // editor tells of too, and the engine's journals.
    QStringList left;
    QOR_engine_remove_abandoned_work_folders(QFile::encodeName(file.absolutePath()).constData(),
                                             kEditorSaveFolderPrefix);
    CollectLeftSaveFolders(left);
    QOR_engine_recover_saves(path.constData(), nullptr, 0);
    CollectLeftSaveFolders(left);
    notice_ = left.join(QLatin1Char('\n'));
    if (QOR_engine_load_world(path.constData(), "", bitmaps.constData(), kLoadMode) == -1) {
        // Said why in the interface language, as the editor says it: why the file cannot be
        // opened, or the kind of fault the engine found in it; the engine's own line goes to the
        // log.
        LogEngineLineOfRefusal(WholeEngineLogLine(QOR_engine_get_last_log_line));
        problem_ = ViewerString(kStrViewerWorldNotOpened) +
                   WorldNotLoadedLine(file.absoluteFilePath(), QOR_engine_get_load_failure(), ViewerString);
        return;
    }
    opened_ = true;
    double box[6] = {};
    if (QOR_group_get_number_of_polygons(0) > 0 && QOR_group_get_bounding_box(0, box) == 1) {
        for (int k = 0; k < 3; ++k)
            centre_[static_cast<size_t>(k)] = (box[k] + box[k + 3]) / 2;
        size_ = std::max({box[3] - box[0], box[4] - box[1], box[5] - box[2], 1e-3});
        const double dx = box[3] - box[0], dy = box[4] - box[1], dz = box[5] - box[2];
        radius_ = std::max(std::sqrt(dx * dx + dy * dy + dz * dz) / 2, 1e-3);
    }
    camera_ = QOR_camera_create("viewer");
    QOR_camera_set_save_flag(camera_, 0);
    QOR_camera_set_zoom(camera_, kZoomDegrees);
    ResetView();
}

void ViewerWindow::ResetView() {
    if (!camera_)
        return;
    // From a corner above the world, far enough that the sphere around its box fits the view
    // both across (the camera's zoom) and down (narrower in a wide window), with a margin.
    const double across = kZoomDegrees * kRadiansPerDegree / 2;
    const double down = std::atan(std::tan(across) * std::max(height(), 1) / std::max(width(), 1));
    const double d = radius_ * kMargin / std::sin(std::min(across, down));
    const double away[3] = {-1, -1, 0.6}; // from the centre towards the eye
    const double length = std::sqrt(away[0] * away[0] + away[1] * away[1] + away[2] * away[2]);
    QOR_camera_set_location(camera_, centre_[0] + away[0] / length * d, centre_[1] + away[1] / length * d,
                            centre_[2] + away[2] / length * d);
    QOR_camera_point_at(camera_, centre_[0], centre_[1], centre_[2]);
    QOR_camera_set_distance_from_eye(camera_, std::max(size_ * 1e-3, 1e-3));
    update();
}

void ViewerWindow::Walk(double forward, double left, double up) {
    if (!camera_)
        return;
    moved_ = true;
    const double step = size_ * kStepShare;
    QOR_camera_move(camera_, 1, forward * step, left * step, 0);
    QOR_camera_move(camera_, 0, 0, 0, up * step);
    update();
}

void ViewerWindow::Turn(double yawDegrees, double pitchDegrees) {
    if (!camera_)
        return;
    moved_ = true;
    // Yaw about the world's vertical keeps the horizon level; pitch about the camera's left axis.
    QOR_camera_rotate_z(camera_, yawDegrees, 0);
    QOR_camera_rotate_y(camera_, pitchDegrees, 1);
    update();
}

void ViewerWindow::resizeEvent(QResizeEvent*) {
    QOR_engine_set_window_size(window_, width(), height());
    // The opening view frames the world in the window as it is shown; once the user has moved,
    // a new size keeps their view.
    if (!moved_)
        ResetView();
}

void ViewerWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!opened_ || !camera_) {
        painter.fillRect(rect(), Qt::black);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                         notice_.isEmpty() ? problem_ : notice_ + QStringLiteral("\n\n") + problem_);
        return;
    }
    QOR_engine_set_window_size(window_, width(), height());
    QOR_camera_set_current(camera_, window_);
    QOR_engine_render_on_dc(window_, camera_);
    QOR_engine_copy_image_from_dc_to_screen();
    const uint8_t* bits = nullptr;
    int32_t w = 0, h = 0, stride = 0;
    if (QOR_engine_get_window_image(window_, &bits, &w, &h, &stride) == 1 && bits)
        painter.drawImage(0, 0, QImage(bits, w, h, stride, QImage::Format_RGB32));
    else
        painter.fillRect(rect(), Qt::black);
    if (!notice_.isEmpty() && !moved_) {
        // Over the world until the user moves: the world may hold part of a save.
        const QRect band = painter.boundingRect(rect().adjusted(8, 8, -8, -8), Qt::TextWordWrap, notice_);
        painter.fillRect(band.adjusted(-6, -4, 6, 4), QColor(0, 0, 0, 200));
        painter.setPen(Qt::white);
        painter.drawText(band, Qt::TextWordWrap, notice_);
    }
}

void ViewerWindow::mousePressEvent(QMouseEvent* event) {
    lastMouse_ = event->position().toPoint();
}

void ViewerWindow::mouseMoveEvent(QMouseEvent* event) {
    const QPoint now = event->position().toPoint();
    const QPoint delta = now - lastMouse_;
    lastMouse_ = now;
    if (event->buttons() & Qt::LeftButton)
        Turn(-delta.x() * kTurnPerPixel, delta.y() * kTurnPerPixel);
    else if (event->buttons() & Qt::RightButton)
        Walk(-delta.y() * 0.25, 0, 0);
}

void ViewerWindow::wheelEvent(QWheelEvent* event) {
    Walk(event->angleDelta().y() / 120.0, 0, 0);
}

void ViewerWindow::keyPressEvent(QKeyEvent* event) {
    const double speed = event->modifiers() & Qt::ShiftModifier ? 4.0 : 1.0;
    switch (event->key()) {
    case Qt::Key_W:
    case Qt::Key_Up:
        Walk(speed, 0, 0);
        break;
    case Qt::Key_S:
    case Qt::Key_Down:
        Walk(-speed, 0, 0);
        break;
    case Qt::Key_A:
        Walk(0, speed, 0);
        break;
    case Qt::Key_D:
        Walk(0, -speed, 0);
        break;
    case Qt::Key_Left:
        Turn(5 * speed, 0);
        break;
    case Qt::Key_Right:
        Turn(-5 * speed, 0);
        break;
    case Qt::Key_Q:
    case Qt::Key_PageUp:
        Walk(0, 0, speed);
        break;
    case Qt::Key_E:
    case Qt::Key_PageDown:
        Walk(0, 0, -speed);
        break;
    case Qt::Key_Home:
        moved_ = false;
        ResetView();
        break;
    case Qt::Key_Escape:
        close();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}
