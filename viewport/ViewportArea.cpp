/*
 * Builds the widgets of the four-viewport area and keeps them where the SplitterLayout puts them.
 * Mouse events on a grip go to the layout, which calls back through onBarsChanged or onLaidOut;
 * the callbacks then copy its rectangles to the widgets. Scene and language notifications refresh
 * or clear what the views and the status bar show. The constructor makes the area the current one,
 * which CurrentViewportArea hands to other code until the destructor withdraws it.
 */
#include "viewport/ViewportArea.h"

#include "app/ErrorHandling.h"
#include "app/Globals.h"
#include "app/LocaleResources.h"
#include "app/StatusLine.h"
#include "scene/SceneHub.h"
#include "viewport/Grid.h"
#include "viewport/ViewportCameraHelpers.h"
#include "viewport/ViewportServices.h"
#include "viewport/picWindow.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <cmath>
#include <functional>

namespace {

// The area constructed last. The notification handlers compare it with this, so that an area that
// has been replaced does not touch the status bar.
ViewportArea* gArea = nullptr;

// Position and size are rounded separately, halves away from zero: L = 10.5 with W = 20.4 becomes
// 11 and 20.
QRect ToRect(const SplitterLayout::Rect& r) {
    // Negative sizes of a squeezed layout show as empty widgets.
    const int l = static_cast<int>(std::lround(r.L));
    const int t = static_cast<int>(std::lround(r.T));
    const int w = std::max(0, static_cast<int>(std::lround(r.W)));
    const int h = std::max(0, static_cast<int>(std::lround(r.H)));
    return {l, t, w, h};
}

// A mouse-sensitive strip that hands its press, moves and release (positions within itself)
// to the layout.
class SplitterGrip : public QWidget {
public:
    using Handler = std::function<void(const QPointF&)>;
    SplitterGrip(QWidget* parent, const QString& name, Qt::CursorShape shape, Handler down, Handler move,
                 Handler up)
        : QWidget(parent), down_(std::move(down)), move_(std::move(move)), up_(std::move(up)) {
        setObjectName(name);
        setCursor(shape);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override { Run("MouseDown", down_, e); }
    // Mouse tracking is off by default in Qt, so moves arrive only while a button is down. The
    // pressed grip keeps receiving them outside its own area, so positions can be negative or
    // beyond its size.
    void mouseMoveEvent(QMouseEvent* e) override { Run("MouseMove", move_, e); }
    void mouseReleaseEvent(QMouseEvent* e) override { Run("MouseUp", up_, e); }

private:
    // Exceptions must end here, because Qt does not support them passing out of an event handler.
    // The report is named after the grip and the event, joined by an underscore.
    void Run(const char* what, const Handler& handler, QMouseEvent* e) {
        try {
            handler(e->position());
        } catch (...) {
            TraceAndReportError(QStringLiteral("Form1"),
                                objectName() + QLatin1Char('_') + QLatin1String(what));
        }
    }
    Handler down_, move_, up_;
};

// The outline around the focused viewport; it lies below the viewports, so only its edge shows.
class FocusFrame : public QWidget {
public:
    // The colour is held by pointer to the area's focusColour_, so a change there needs only an
    // update() to show.
    FocusFrame(QWidget* parent, const QColor* colour) : QWidget(parent), colour_(colour) {
        setObjectName(QStringLiteral("shpFocus"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(*colour_, 1));
        p.setBrush(Qt::NoBrush);
        // A one-pixel pen draws the right and bottom edges one pixel past the rectangle's width
        // and height. For a widget 100 wide the width becomes 99, which puts the right edge on
        // pixel 99, the last one visible.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    const QColor* colour_;
};

} // namespace

ViewportArea* CurrentViewportArea() {
    return gArea;
}

// The 600 by 450 layout is only a starting size; resizeEvent replaces it with the widget's real
// size.
ViewportArea::ViewportArea(QWidget* parent) : QWidget(parent), layout_(600, 450) {
    setObjectName(QStringLiteral("frmPicWins"));
    focusFrame_ = new FocusFrame(this, &focusColour_);
    cameraChanged_ = GetSceneHub().CameraChanged.Connect([](int32_t) { RefreshViewsOfSelCamera(); });
    worldChanged_ = GetSceneHub().WorldChanged.Connect([this] {
        if (gArea != this)
            return;
        // The next world's views get their captions as it opens; the language component may be
        // gone already while the program closes, so none is looked up here.
        for (picWindow* view : views_)
            if (QLabel* label = view->lblPicView()) {
                label->setText(QString());
                // The tool-tip is what RefreshViewsOfSelCamera matches against the camera's name,
                // so clearing it also ends the following.
                label->setToolTip(QString());
            }
        GetStatusLine().SetPanelText(4, QString());
        GetStatusLine().SetPanelText(5, QString());
    });
    // A paint writes the focused view's grid size; with no world open none follows the change.
    languageChanged_ = LanguageChanged().Connect([this] {
        // The focused index is tested before it is used on ViewportGrids, and a viewport may still
        // have no grid.
        if (gArea != this || GetStatusLine().PanelText(3).isEmpty() || PicBoxFocused < 0 ||
            PicBoxFocused >= static_cast<int32_t>(ViewportGrids.size()))
            return;
        if (const Grid* grid = ViewportGrids[static_cast<size_t>(PicBoxFocused)].get())
            grid->ShowGridSize();
    });
    // Viewports, grips and bars must all exist before the ApplyGeometry call below, which uses
    // their pointers without a test.
    for (int k = 0; k < 4; ++k)
        views_[static_cast<size_t>(k)] = new picWindow(k, this);

    // The handlers capture the member layout_ through this reference, not a local object, so they
    // can run after the constructor has returned.
    SplitterLayout& l = layout_;
    for (int k = 0; k < 2; ++k) {
        vertGrips_[static_cast<size_t>(k)] = new SplitterGrip(
            this, Indexed("imgSplitterVert", k), Qt::SizeHorCursor,
            [&l](const QPointF&) { l.imgSplitterVert_MouseDown(); },
            [&l](const QPointF& p) { l.imgSplitterVert_MouseMove(static_cast<float>(p.x())); },
            [&l](const QPointF&) { l.imgSplitterVert_MouseUp(); });
        horizGrips_[static_cast<size_t>(k)] = new SplitterGrip(
            this, Indexed("imgSplitterHoriz", k), Qt::SizeVerCursor,
            [&l](const QPointF&) { l.imgSplitterHoriz_MouseDown(); },
            [&l](const QPointF& p) { l.imgSplitterHoriz_MouseMove(static_cast<float>(p.y())); },
            [&l](const QPointF&) { l.imgSplitterHoriz_MouseUp(); });
    }
    centreGrip_ = new SplitterGrip(
        this, QStringLiteral("imgSplitterHV"), Qt::SizeAllCursor,
        [&l](const QPointF&) { l.imgSplitterHV_MouseDown(); },
        [&l](const QPointF& p) {
            l.imgSplitterHV_MouseMove(static_cast<float>(p.x()), static_cast<float>(p.y()));
        },
        [&l](const QPointF&) { l.imgSplitterHV_MouseUp(); });

    vertBar_ = new QWidget(this);
    vertBar_->setObjectName(QStringLiteral("picSplitterVert"));
    horizBar_ = new QWidget(this);
    horizBar_->setObjectName(QStringLiteral("picSplitterHoriz"));
    for (QWidget* bar : {vertBar_, horizBar_}) {
        bar->setAutoFillBackground(true);
        QPalette pal = bar->palette();
        pal.setColor(QPalette::Window, QColor(128, 128, 128));
        bar->setPalette(pal);
        // ApplyBars raises the bars above the grips, so they must let the mouse through to what
        // lies below.
        bar->setAttribute(Qt::WA_TransparentForMouseEvents);
        bar->hide();
    }

    // Geometry comes first, so that the cameras are updated for viewports that already have their
    // new size.
    layout_.onLaidOut = [this] {
        ApplyGeometry();
        UpdateCameras();
        SetWindowFocus();
    };
    layout_.onBarsChanged = [this] { ApplyBars(); };
    // Called directly and not through onLaidOut, so no camera is updated during construction.
    ApplyGeometry();
    gArea = this;
}

ViewportArea::~ViewportArea() {
    // A newer area may have taken over and must stay the current one.
    if (gArea == this)
        gArea = nullptr;
}

QLabel* ViewportArea::lblPicView(int index) const {
    // An index outside 0 to 3 makes the at() in View throw std::out_of_range.
    return View(index)->lblPicView();
}

void ViewportArea::ApplyGeometry() {
    for (size_t k = 0; k < 4; ++k)
        views_[k]->setGeometry(ToRect(layout_.V[k]));
    for (size_t k = 0; k < 2; ++k) {
        vertGrips_[k]->setGeometry(ToRect(layout_.G[k]));
        horizGrips_[k]->setGeometry(ToRect(layout_.Hz[k]));
    }
    centreGrip_->setGeometry(ToRect(layout_.C));
    // Grips lie over the gaps, the centre one over both.
    for (QWidget* w : {vertGrips_[0], vertGrips_[1], horizGrips_[0], horizGrips_[1], centreGrip_})
        w->raise();
    ApplyBars();
}

// Runs alone while a drag moves a bar, and as the last step of ApplyGeometry, where its raises
// must follow those of the grips.
void ViewportArea::ApplyBars() {
    vertBar_->setGeometry(ToRect(layout_.B));
    horizBar_->setGeometry(ToRect(layout_.D));
    vertBar_->setVisible(layout_.BVisible);
    horizBar_->setVisible(layout_.DVisible);
    vertBar_->raise();
    horizBar_->raise();
}

QRect ViewportArea::FocusFrameGeometry() const {
    return focusFrame_->geometry();
}

void ViewportArea::SetWindowFocus() {
    // A focused index outside 0 to 3 puts the frame around viewport 0.
    const int i = PicBoxFocused >= 0 && PicBoxFocused < 4 ? PicBoxFocused : 0;
    focusFrame_->hide();
    focusFrame_->setGeometry(ToRect(layout_.FocusFrame(i)));
    focusFrame_->lower();
    focusFrame_->show();
}

void ViewportArea::SetFocusFrameColour(const QColor& colour) {
    focusColour_ = colour;
    focusFrame_->update();
}

namespace {
// Holds back the drawing of a widget for a scope, on every path out of it.
class UpdatesHeld {
public:
    // The earlier state is remembered so that holds can nest: an inner hold finds updates off and
    // leaves them off, and drawing resumes when the outer one ends.
    explicit UpdatesHeld(QWidget* w) : w_(w), was_(w && w->updatesEnabled()) {
        if (w_)
            w_->setUpdatesEnabled(false);
    }
    ~UpdatesHeld() {
        if (w_)
            w_->setUpdatesEnabled(was_);
    }
    UpdatesHeld(const UpdatesHeld&) = delete;
    UpdatesHeld& operator=(const UpdatesHeld&) = delete;

private:
    QWidget* w_;
    bool was_;
};
} // namespace

void ViewportArea::ResetPos(float fx, float fy) {
    // Turning updates off on the parent turns them off for its children too, this area included.
    // The onLaidOut callback runs inside the hold.
    const UpdatesHeld held(parentWidget() ? parentWidget() : this);
    layout_.ResetPos(fx, fy);
}

void ViewportArea::ToggleWindowMinMax(int focused) {
    const UpdatesHeld held(parentWidget() ? parentWidget() : this);
    layout_.ToggleWindowMinMax(focused);
}

void ViewportArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Every failing step of a layout is passed over; the layout goes on as far as it can.
    try {
        const UpdatesHeld held(parentWidget() ? parentWidget() : this);
        layout_.Resize(static_cast<float>(width()), static_cast<float>(height()));
    } catch (...) {
    }
    // A try of its own, so the focus frame is placed even when the layout threw. The hold has
    // ended by now.
    try {
        SetWindowFocus();
    } catch (...) {
    }
    laidOutOnce_ = true;
}
