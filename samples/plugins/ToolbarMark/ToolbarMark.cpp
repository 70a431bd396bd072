#include "ToolbarMark.h"

// The engine library itself, for the pixels of a view being painted: no pass-through hands over
// the engine's memory.
#include "kestrom/kestrom.h"
#include "plgfrk/PlgFrkGuard.h"

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <array>

namespace {
// The mark's half size in pixels.
constexpr int kArm = 8;
// The editor's entity kinds that the delete handles.
constexpr int32_t kGroup = 1;
constexpr int32_t kCamera = 2;
constexpr int32_t kTrack = 3;
constexpr int32_t kLight = 4;
// The long job's steps and the time each one takes.
constexpr int32_t kJobSteps = 50;
constexpr int kStepMilliseconds = 20;

// Runs one of the host's services and passes a failure on: if (Fails(...)) return status.
bool Fails(const PlgFrkStatus& status, PlgFrkStatus& failure) {
    if (status.Succeeded())
        return false;
    failure = status;
    return true;
}

// Ends the busy state and the progress mode when the job ends, also when it fails: the editor
// leaves both to the plug-in.
class BusyWithProgress {
public:
    BusyWithProgress(IZULtoPlgFrk& host, int32_t steps) : host_(host) {
        host_.IZULtoPlgFrk_Busy(false);
        host_.IZULtoPlgFrk_SetStatusBarToProgressMode(true);
        host_.IZULtoPlgFrk_SetStatusProgressMax(steps);
    }
    ~BusyWithProgress() {
        host_.IZULtoPlgFrk_SetStatusBarToProgressMode(false);
        host_.IZULtoPlgFrk_Busy(true);
    }
    BusyWithProgress(const BusyWithProgress&) = delete;
    BusyWithProgress& operator=(const BusyWithProgress&) = delete;

private:
    IZULtoPlgFrk& host_;
};

using Point3 = std::array<double, 3>;

// A point of a track, by the host's track pass-throughs.
PlgFrkStatus TrackPoint(IZULtoPlgFrk& host, int32_t track, int32_t index, Point3& point) {
    int32_t found = 0;
    const PlgFrkStatus status =
        host.IZULtoPlgFrk_QorTrackGetPoint(track, index, PlgFrkDoubleArray::Of(point), &found);
    if (status.Succeeded() && found != 1)
        return PlgFrkStatus::Failure(5, QStringLiteral("The track has no point %1.").arg(index),
                                     QStringLiteral("ToolbarMark.Track"));
    return status;
}

// Puts camera at `at`, looking towards `ahead`, through the host's camera pass-throughs.
PlgFrkStatus PlaceCamera(IZULtoPlgFrk& host, int32_t camera, const Point3& at, const Point3& ahead) {
    const PlgFrkStatus placed = host.IZULtoPlgFrk_QorCameraSetLocation(camera, at[0], at[1], at[2]);
    if (placed.Failed() || at == ahead)
        return placed;
    return host.IZULtoPlgFrk_QorCameraPointAt(camera, ahead[0], ahead[1], ahead[2]);
}

} // namespace

ToolbarMark::ToolbarMark()
    : PlgFrkPlugin(QStringLiteral("Toolbar Mark"), PluginKindToolbar), toolbar_(new QToolBar) {
    toolbar_->setObjectName(QStringLiteral("ToolbarMark"));
    markButton_ = toolbar_->addAction(QStringLiteral("Mark"));
    markButton_->setCheckable(true);
    markButton_->setToolTip(QStringLiteral("Mark the clicked pixel of a view"));
    QObject::connect(markButton_, &QAction::toggled, toolbar_, [this](bool on) {
        if (on || markView_ < 0)
            return;
        const int16_t view = markView_;
        markView_ = -1;
        Repaint(view);
    });
    deleteButton_ = toolbar_->addAction(QStringLiteral("Delete"));
    deleteButton_->setToolTip(QStringLiteral("Delete the selected group, camera, light or track (Edit > Undo "
                                             "brings it back)"));
    QObject::connect(deleteButton_, &QAction::triggered, toolbar_, [this] {
        ReportFailure(
            PlgFrkGuarded(QStringLiteral("ToolbarMark.Delete"), [this] { return DeleteSelected(); }));
    });
    longJobButton_ = toolbar_->addAction(QStringLiteral("Long job"));
    longJobButton_->setToolTip(QStringLiteral("Run a long job with the progress bar"));
    QObject::connect(longJobButton_, &QAction::triggered, toolbar_, [this] {
        ReportFailure(PlgFrkGuarded(QStringLiteral("ToolbarMark.LongJob"), [this] { return RunLongJob(); }));
    });
    trackButton_ = toolbar_->addAction(QStringLiteral("Track"));
    trackButton_->setToolTip(QStringLiteral("Move the view's camera to the next point of the selected track "
                                            "(or the first track)"));
    QObject::connect(trackButton_, &QAction::triggered, toolbar_, [this] {
        ReportFailure(
            PlgFrkGuarded(QStringLiteral("ToolbarMark.Track"), [this] { return StepAlongTrack(); }));
    });
}

ToolbarMark::~ToolbarMark() {
    // The editor has placed the tool bar into its window, which would otherwise delete it after
    // this plug-in is gone; the guard is null when the window went first.
    delete toolbar_.data();
}

void ToolbarMark::Repaint(int16_t index) {
    if (Host())
        Host()->IZULtoPlgFrk_UpdateCamerasSingle(index);
}

void ToolbarMark::ReportFailure(const PlgFrkStatus& status) {
    if (status.Failed() && Host())
        Host()->IZULtoPlgFrk_ReportError(status.Number, status.Description, status.Source);
}

int32_t ToolbarMark::FakeDelete(const DeleteAction& action) {
    int32_t flag = -1;
    PlgFrkStatus status;
    switch (action.kind) {
    case kGroup:
        status = Host()->IZULtoPlgFrk_FakeDeleteGroup(action.handle, &flag);
        break;
    case kCamera:
        status = Host()->IZULtoPlgFrk_FakeDeleteCamera(action.handle, &flag);
        break;
    case kLight:
        status = Host()->IZULtoPlgFrk_FakeDeleteLight(action.handle, &flag);
        break;
    case kTrack:
        status = Host()->IZULtoPlgFrk_FakeDeleteTrack(action.handle, &flag);
        break;
    default:
        break;
    }
    return status.Succeeded() ? flag : -1;
}

int32_t ToolbarMark::UnDelete(const DeleteAction& action) {
    int32_t flag = -1;
    PlgFrkStatus status;
    switch (action.kind) {
    case kGroup:
        status = Host()->IZULtoPlgFrk_UnDeleteGroup(action.handle, action.father, &flag);
        break;
    case kCamera:
        status = Host()->IZULtoPlgFrk_UnDeleteCamera(action.handle, &flag);
        break;
    case kLight:
        status = Host()->IZULtoPlgFrk_UnDeleteLight(action.handle, &flag);
        break;
    case kTrack:
        status = Host()->IZULtoPlgFrk_UnDeleteTrack(action.handle, &flag);
        break;
    default:
        break;
    }
    return status.Succeeded() ? flag : -1;
}

void ToolbarMark::Select(int32_t kind, int32_t handle) {
    // The editor catches up only when the selection differs from the previous one: the current
    // selection becomes the previous one first.
    int32_t current = 0, currentHandle = 0;
    Host()->IZULtoPlgFrk_GetSelectedEntity(current, currentHandle);
    Host()->IZULtoPlgFrk_SetPrevSelectedEntity(current, currentHandle);
    Host()->IZULtoPlgFrk_SetSelectedEntity(kind, handle);
    Host()->IZULtoPlgFrk_SelectedEntityChangedPostProcessing();
}

void ToolbarMark::RefreshEditor() {
    // With the previous selection equal to the current one, the dispatcher only refreshes.
    int32_t kind = 0, handle = 0;
    Host()->IZULtoPlgFrk_GetSelectedEntity(kind, handle);
    Host()->IZULtoPlgFrk_SetPrevSelectedEntity(kind, handle);
    Host()->IZULtoPlgFrk_SelectedEntityChangedPostProcessing();
}

PlgFrkStatus ToolbarMark::DeleteSelected() {
    if (!Host())
        return PlgFrkStatus::Ok();
    PlgFrkStatus failure;
    DeleteAction action;
    if (Fails(Host()->IZULtoPlgFrk_GetSelectedEntity(action.kind, action.handle), failure))
        return failure;
    QString text;
    if (action.kind < kGroup || action.kind > kLight) {
        text = QStringLiteral("Toolbar Mark: select a group, camera, light or track to delete.");
        return Host()->IZULtoPlgFrk_SetStatusString(text);
    }
    if (action.kind == kGroup &&
        Fails(Host()->IZULtoPlgFrk_QORgroupgetfathergroup(action.handle, &action.father), failure))
        return failure;
    // Deselected before it goes, while its tree node still exists.
    Select(0, 0);
    if (FakeDelete(action) != 0) {
        text = QStringLiteral("Toolbar Mark: the selection cannot be deleted.");
        return Host()->IZULtoPlgFrk_SetStatusString(text);
    }
    done_.push_back(action);
    undone_.clear();
    if (Fails(Host()->IZULtoPlgFrk_AddPluginAction(Index()), failure))
        return failure;
    RefreshEditor();
    return Host()->IZULtoPlgFrk_UpdateCameras();
}

PlgFrkStatus ToolbarMark::Undo() {
    // The editor repaints after an undo or redo.
    if (done_.empty())
        return PlgFrkStatus::Ok();
    // A failed undo leaves the editor's stack as it was: the action stays here too, to be undone
    // when asked again.
    const DeleteAction action = done_.back();
    if (UnDelete(action) != 0)
        return PlgFrkStatus::Failure(5, QStringLiteral("The deleted entity cannot be brought back."),
                                     QStringLiteral("ToolbarMark.Undo"));
    done_.pop_back();
    undone_.push_back(action);
    // What the delete took is given back whole: the entity, selected again, as the editor's own
    // delete gives it back.
    Select(action.kind, action.handle);
    return PlgFrkStatus::Ok();
}

PlgFrkStatus ToolbarMark::Redo() {
    if (undone_.empty())
        return PlgFrkStatus::Ok();
    const DeleteAction action = undone_.back();
    int32_t kind = 0, handle = 0;
    Host()->IZULtoPlgFrk_GetSelectedEntity(kind, handle);
    if (kind == action.kind && handle == action.handle)
        Select(0, 0);
    if (FakeDelete(action) != 0)
        return PlgFrkStatus::Failure(5, QStringLiteral("The entity cannot be deleted again."),
                                     QStringLiteral("ToolbarMark.Redo"));
    undone_.pop_back();
    done_.push_back(action);
    RefreshEditor();
    return PlgFrkStatus::Ok();
}

PlgFrkStatus ToolbarMark::RunLongJob() {
    if (!Host())
        return PlgFrkStatus::Ok();
    {
        const BusyWithProgress busy(*Host(), kJobSteps);
        for (int32_t step = 1; step <= kJobSteps; ++step) {
            // A real plug-in does a piece of its work here.
            QThread::msleep(kStepMilliseconds);
            QString text = QStringLiteral("Toolbar Mark: step %1 of %2").arg(step).arg(kJobSteps);
            Host()->IZULtoPlgFrk_SetStatusString(text);
            Host()->IZULtoPlgFrk_SetStatusProgressCurrent(step);
            // Shows the text and the bar; clicks wait until the job is done.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    QString text = QStringLiteral("Toolbar Mark: the long job is done.");
    return Host()->IZULtoPlgFrk_SetStatusString(text);
}

PlgFrkStatus ToolbarMark::StepAlongTrack() {
    if (!Host())
        return PlgFrkStatus::Ok();
    PlgFrkStatus failure;
    int32_t kind = 0, track = 0;
    if (Fails(Host()->IZULtoPlgFrk_GetSelectedEntity(kind, track), failure))
        return failure;
    if (kind != kTrack && Fails(Host()->IZULtoPlgFrk_QorTrackGetFirstTrack(&track), failure))
        return failure;
    int32_t count = 0;
    if (track != 0 && Fails(Host()->IZULtoPlgFrk_QorTrackGetNumberOfPoints(track, &count), failure))
        return failure;
    QString text;
    if (track == 0 || count < 1) {
        text = QStringLiteral("Toolbar Mark: the world has no track with points to follow.");
        return Host()->IZULtoPlgFrk_SetStatusString(text);
    }
    // Another track, or one that has lost points since, starts again at its first point.
    if (track != track_ || trackStep_ >= count) {
        track_ = track;
        trackStep_ = 0;
    }
    int32_t camera = 0;
    if (Fails(Host()->IZULtoPlgFrk_GetCurrentCamera(&camera), failure))
        return failure;
    const int32_t step = trackStep_;
    Point3 at{}, ahead{};
    if (Fails(TrackPoint(*Host(), track, step, at), failure))
        return failure;
    // The camera looks at the next point; from the last one, at the first one of a cyclic track,
    // else on along the last stretch.
    int32_t cyclic = 0;
    if (Fails(Host()->IZULtoPlgFrk_QorTrackIsCyclic(track, &cyclic), failure))
        return failure;
    if (count > 1) {
        if (step + 1 < count || cyclic == 1) {
            if (Fails(TrackPoint(*Host(), track, (step + 1) % count, ahead), failure))
                return failure;
        } else {
            Point3 before{};
            if (Fails(TrackPoint(*Host(), track, step - 1, before), failure))
                return failure;
            for (size_t k = 0; k < 3; ++k)
                ahead[k] = 2 * at[k] - before[k];
        }
    } else {
        ahead = at;
    }
    if (Fails(PlaceCamera(*Host(), camera, at, ahead), failure))
        return failure;
    trackStep_ = (step + 1) % count;
    text = QStringLiteral("Toolbar Mark: the camera is at point %1 of %2 of the track.")
               .arg(step + 1)
               .arg(count);
    Host()->IZULtoPlgFrk_SetStatusString(text);
    return Host()->IZULtoPlgFrk_UpdateCameras();
}

PlgFrkStatus ToolbarMark::WorldChanged() {
    markView_ = -1;
    track_ = 0;
    trackStep_ = 0;
    // A new world comes with an empty undo stack.
    done_.clear();
    undone_.clear();
    return PlgFrkStatus::Ok();
}

PlgFrkStatus ToolbarMark::ViewPortMouseUp(int16_t& index, int16_t& button, int16_t&, float& x, float& y,
                                          bool* handled) {
    *handled = false;
    if (!markButton_->isChecked() || button != 1)
        return PlgFrkStatus::Ok();
    const int16_t previous = markView_;
    markView_ = index;
    markX_ = static_cast<int>(x);
    markY_ = static_cast<int>(y);
    if (previous >= 0 && previous != index)
        Repaint(previous);
    Repaint(index);
    return PlgFrkStatus::Ok();
}

PlgFrkStatus ToolbarMark::ViewPortPaint(int16_t index, int32_t dc) {
    if (index != markView_)
        return PlgFrkStatus::Ok();
    uint8_t* bits = nullptr;
    int32_t w = 0, h = 0, stride = 0;
    if (QOR_engine_get_dc_image(dc, &bits, &w, &h, &stride) != 1 || !bits)
        return PlgFrkStatus::Failure(5, QStringLiteral("The view's picture is not available"),
                                     QStringLiteral("ToolbarMark.ViewPortPaint"));
    QImage picture(bits, w, h, stride, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setPen(QPen(QColor(255, 40, 40), 2));
    painter.drawLine(markX_ - kArm, markY_, markX_ + kArm, markY_);
    painter.drawLine(markX_, markY_ - kArm, markX_, markY_ + kArm);
    painter.drawEllipse(QPoint(markX_, markY_), kArm / 2, kArm / 2);
    return PlgFrkStatus::Ok();
}

PlgFrkStatus ToolbarMark::ToolbarMenuCaption(QString* caption) {
    *caption = QStringLiteral("&Mark");
    return PlgFrkStatus::Ok();
}

PlgFrkStatus ToolbarMark::WantsViewPortEvents(bool* wants) {
    *wants = true;
    return PlgFrkStatus::Ok();
}

PlgFrkStatus ToolbarMark::ToolbarFrame(QWidget** frame) {
    *frame = toolbar_.data();
    return PlgFrkStatus::Ok();
}

PLGFRK_EXPORT_PLUGIN(ToolbarMark)
