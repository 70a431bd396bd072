#pragma once

#include "app/Notifier.h"
#include "viewport/SplitterLayout.h"

#include <QColor>
#include <QWidget>
#include <array>

class QLabel;
class picWindow;

// The viewport area: four viewports in two columns and two rows, the splitter grips between
// them (a centre grip moves both splits), the drag bars shown during a drag and the focus frame
// around the focused viewport. The geometry lives in a SplitterLayout; this widget applies it.
class ViewportArea : public QWidget {
    Q_OBJECT
public:
    explicit ViewportArea(QWidget* parent = nullptr);
    ~ViewportArea() override;

    picWindow* View(int index) const { return views_.at(static_cast<size_t>(index)); }
    QLabel* lblPicView(int index) const;
    SplitterLayout& Layout() { return layout_; }
    const SplitterLayout& Layout() const { return layout_; }

    // The focus frame: placed around the focused viewport; its colour tells whether a viewport
    // holds the keyboard focus.
    void SetWindowFocus();
    void SetFocusFrameColour(const QColor& colour);
    QColor FocusFrameColour() const { return focusColour_; }
    QRect FocusFrameGeometry() const;

    // Moves the crossing with window updates held back, so no half-done layout is drawn.
    void ResetPos(float fx, float fy);
    void ToggleWindowMinMax(int focused);

    // Puts every widget where the layout says.
    void ApplyGeometry();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyBars();

    SplitterLayout layout_;
    std::array<picWindow*, 4> views_ = {};
    std::array<QWidget*, 2> vertGrips_ = {};
    std::array<QWidget*, 2> horizGrips_ = {};
    QWidget* centreGrip_ = nullptr;
    QWidget* vertBar_ = nullptr;
    QWidget* horizBar_ = nullptr;
    QWidget* focusFrame_ = nullptr;
    QColor focusColour_{255, 255, 0};
    bool laidOutOnce_ = false;
    // The views looking through the selected camera follow it when it moves or turns.
    Connection cameraChanged_;
    // A world gone: the views look through none of its cameras, and the status bar shows no
    // place or group of it under the cursor.
    Connection worldChanged_;
    // The grid size the status bar shows is named in the new language.
    Connection languageChanged_;
};

// The viewport area of the main window; null while there is none.
ViewportArea* CurrentViewportArea();
