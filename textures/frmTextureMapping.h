#pragma once

#include "app/Notifier.h"
#include "textures/TextureMapPoints.h"
#include "textures/TextureMapView.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class ActionUndoRedo;
class QAction;
class QComboBox;
class QToolBar;
class QWidget;

// The texture-map editor: a window beside the main window that shows the texture of the selected
// group with the texture coordinates of the group's polygons drawn over it. It keeps no handle of
// its own: the edited group and the "Selected Only" polygons are read from the selection at each
// use. Its two lists of selected texture points (each point with its owner polygon, entries 1 to
// the count) live as long as the program, so an undo's points (the scene hub's
// TexturePointsSelected) fill them while it is closed too.
class frmTextureMapping : public QObject {
public:
    static frmTextureMapping& Instance();

    // True exactly while the editor window is open.
    bool Loaded = false;

    // Opens the window with owner as its owner; a later call brings it to the front, or restores
    // it while it is minimised.
    void Open(QWidget* owner);
    // Closes the window when it is open.
    void Unload();
    // The main window's Undo and Redo, run by Ctrl+Z and Ctrl+A.
    void SetMainWindowCommands(std::function<void()> undo, std::function<void()> redo);

    void ResetSelections();
    // Sizes the image for the present zoom, centres it and redraws the view.
    void SetupWithNewZoom();
    // The tool (0 Select, 1 Move, 2 Rotate, 3 Scale, 4 Pan, 6 Zoom; any other code is no tool)
    // with its button pressed and the others released; the pointer is left alone.
    void SetToolMode(int32_t mode);
    int32_t ToolMode() const { return toolMode_; }
    // The view's pointer becomes the picture of key ("Select", "Pointer", "Move", "Rotate",
    // "Scale", "Zoom", "Pan").
    void picMainSetMousePtr(const QString& key);

    // The general list of selected points, and the list of those that belong to selected
    // polygons: replaced by entries 1 to count of the given lists.
    void SetSelPts_And_OwnerPols(std::span<const int32_t> points, std::span<const int32_t> ownerPols,
                                 int32_t count);
    void SetSelPtsPartOfSelPols_And_OwnerPols(std::span<const int32_t> points,
                                              std::span<const int32_t> ownerPols, int32_t count);

    using PointList = TexPointList;
    const PointList& SelPts() const { return selPts_; }
    const PointList& SelPtsPartOfSelPols() const { return selPtsPartOfSelPols_; }
    // True while the pointer rests on a selected point in Move, Rotate or Scale, so that a press
    // drags the selection instead of drawing a band.
    bool MouseOverSelPt() const { return mouseOverSelPt_; }

    // The open window, its view and its parts; null while closed.
    QWidget* Window() const { return window_; }
    QWidget* View() const { return picMain_; }
    QComboBox* Textures() const { return cmbTextures_; }
    QAction* Button(const QString& key) const;
    // The picture last drawn for the view, at the view's size.
    const QImage& Buffer() const { return buffer_; }
    const TextureMapView& Mapping() const { return view_; }
    // The bitmap whose image is shown, 0 when none.
    int32_t ShownBitmap() const { return shownBitmap_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmTextureMapping();
    static void Replace(PointList& list, std::span<const int32_t> points, std::span<const int32_t> ownerPols,
                        int32_t count);

    void Form_Load(QWidget* owner);
    void Form_Unload();
    void BuildWindow(QWidget* owner);
    void ViewResized();
    void cmbTextures_Populate();
    void cmbTextures_Change();
    void LoadImage(int32_t bitmap);
    void FollowSelection();
    void PicMain_Paint();
    void DrawImg(class QPainter& p);
    void DrawMapCoor(class QPainter& p);
    void DrawPolygon(class QPainter& p, int32_t polygon, bool hollow);
    void DrawSelectedPts(class QPainter& p);
    void MouseDown(const class QMouseEvent& e);
    void MouseMove(const class QMouseEvent& e);
    void MouseUp(const class QMouseEvent& e);
    void DisarmDrag();

    // Point selection.
    const PointList& ListInForce() const;
    std::vector<TexPointAt> GroupPoints() const;
    std::vector<TexPointAt> SelPolPoints() const;
    std::vector<TexPointAt> Positions(const PointList& list) const;
    int32_t PtMouseIsClosestTo(QPoint mouse) const;
    void MultipleSelection(Qt::MouseButtons buttons, QPointF at);
    void SelectPts();

    // Dragging and mirroring.
    void MonitorMouse(Qt::MouseButtons buttons, const class QMouseEvent& e);
    void SetMoveDistances(QPoint cursor);
    void DragStep();
    std::shared_ptr<ActionUndoRedo> OpenCoordsEntry() const;
    template <class Transform> void TransformSelected(Transform&& transform);
    void Mirror();

    // Framing.
    void ZoomExtent();
    std::vector<TexCoord> FramedCoords() const;
    void KeyDown(bool autoRepeat);
    void tbrTextureMapping_ButtonClick(QAction* button);
    void tbrBottom_ButtonClick(QAction* button);
    void SetMousePtr(const QString& key);
    bool Pressed(const QString& key) const;

    PointList selPts_;
    PointList selPtsPartOfSelPols_;

    QPointer<QWidget> window_;
    QWidget* picMain_ = nullptr;
    QComboBox* cmbTextures_ = nullptr;
    QToolBar* tbrTextureMapping_ = nullptr;
    QToolBar* tbrBottom_ = nullptr;
    Connection selectionWatch_;
    // The lists follow an undo's selected texture points for the program's life; the view
    // follows the coordinates and the polygon selection while the window is open.
    Connection pointsWatch_;
    std::vector<Connection> viewWatches_;
    std::function<void()> undo_;
    std::function<void()> redo_;

    int32_t toolMode_ = 0;
    TextureMapView view_;
    // The group whose textures the list offers.
    int32_t listGroup_ = 0;
    int32_t shownBitmap_ = 0;
    // The chosen texture at one pixel per texel, and the view's picture: both made only when
    // they change size, never per redraw.
    QImage image_;
    QImage buffer_;
    double lastMouseX_ = 0;
    double lastMouseY_ = 0;

    // The press that began the present mouse gesture and the release that ended it, in view
    // pixels: the band's corners and the pivot of Rotate and Scale.
    int32_t mouseDownX_ = 0;
    int32_t mouseDownY_ = 0;
    int32_t mouseUpX_ = 0;
    int32_t mouseUpY_ = 0;
    bool mouseOverSelPt_ = false;
    // The cursor in screen pixels at the press and after each drag step, and the last step's move.
    QPoint lastCursorPos_;
    double moveDX_ = 0;
    double moveDY_ = 0;
    // The entry of the drag in progress, opened by its press; the release pushes it once.
    std::shared_ptr<ActionUndoRedo> texMapUndoEntry_;
    // The rubber band shown over the view while the left button is held: from the press to here.
    bool bandShown_ = false;
    QPoint bandEnd_;
    QColor bandColour_;
};
