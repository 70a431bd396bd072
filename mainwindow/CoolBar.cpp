#include "mainwindow/CoolBar.h"

#include <QLayout>
#include <QResizeEvent>
#include <QToolBar>
#include <QVariant>
#include <algorithm>

CoolBar::CoolBar(QWidget* parent) : QMainWindow(parent) {
    // A main window by class for its tool bar area, but a plain child in its parent's layout.
    setWindowFlags(Qt::Widget);
    setObjectName(QStringLiteral("CoolBar1"));
    // The strip takes the window's width and flows its bands into rows, rather than widening the
    // window to hold them in one.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

namespace {
const char* const kMinWidthProperty = "BandMinWidth";
} // namespace

QToolBar* CoolBar::BandChild(int index) const {
    return index >= 1 && index <= BandCount() ? bands_.at(index - 1) : nullptr;
}

int CoolBar::IndexOf(const QToolBar* bar) const {
    return static_cast<int>(bands_.indexOf(const_cast<QToolBar*>(bar))) + 1;
}

QList<QToolBar*> CoolBar::DisplayedOrder() const {
    // The tool bar area lists its bands row by row, each row left to right, hidden bands in the
    // places they keep; geometry would not do, as bands that do not fit are moved out of sight.
    QList<QToolBar*> order;
    const QLayout* area = layout();
    for (int i = 0; const QLayoutItem* item = area->itemAt(i); ++i) {
        auto* bar = qobject_cast<QToolBar*>(item->widget());
        if (bar && bands_.contains(bar) && !order.contains(bar))
            order.append(bar);
    }
    return order;
}

int CoolBar::Position(int index) const {
    const QToolBar* bar = BandChild(index);
    return bar ? static_cast<int>(DisplayedOrder().indexOf(const_cast<QToolBar*>(bar))) + 1 : 0;
}

void CoolBar::SetBandVisible(int index, bool visible) {
    QToolBar* bar = BandChild(index);
    if (!bar)
        return;
    bar->setVisible(visible);
    FlowBands();
}

int CoolBar::AddBand(QToolBar* bar) {
    if (bands_.contains(bar))
        RemoveBand(IndexOf(bar));
    bar->setMovable(true);
    bar->setFloatable(false);
    bar->setAllowedAreas(Qt::TopToolBarArea);
    // The band menu is the one place to show and hide bands; the area's own menu would bypass it.
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    bar->toggleViewAction()->setVisible(false);
    addToolBar(Qt::TopToolBarArea, bar);
    bar->show();
    bands_.append(bar);
    FlowBands();
    return BandCount();
}

void CoolBar::RemoveBand(int index) {
    QToolBar* bar = BandChild(index);
    if (!bar)
        return;
    removeToolBar(bar);
    bar->setProperty(kMinWidthProperty, QVariant());
    bands_.removeAt(index - 1);
    FlowBands();
}

void CoolBar::RemoveAllBands() {
    while (BandCount() > 0)
        RemoveBand(BandCount());
}

int CoolBar::BandMinWidth(int index) const {
    const QToolBar* bar = BandChild(index);
    return bar ? bar->property(kMinWidthProperty).toInt() : 0;
}

void CoolBar::SetBandMinWidth(int index, int width) {
    QToolBar* bar = BandChild(index);
    if (!bar)
        return;
    bar->setProperty(kMinWidthProperty, width);
    FlowBands();
}

int CoolBar::RowWidthOf(const QToolBar* bar) const {
    // The area puts a spacing between the bands of a row.
    return std::max(bar->sizeHint().width(), bar->property(kMinWidthProperty).toInt()) +
           std::max(0, layout()->spacing());
}

void CoolBar::FlowBands() {
    // A break changes the strip's height, which may resize it again.
    if (flowing_)
        return;
    flowing_ = true;
    const int available = contentsRect().width();
    int used = 0;
    bool rowEmpty = true;
    for (QToolBar* bar : DisplayedOrder()) {
        bool newRow = false;
        if (!bar->isHidden()) {
            const int w = RowWidthOf(bar);
            newRow = !rowEmpty && used + w > available;
            used = newRow || rowEmpty ? w : used + w;
            rowEmpty = false;
        }
        // Hidden bands keep their place without starting a row of their own.
        if (newRow != toolBarBreak(bar)) {
            if (newRow)
                insertToolBarBreak(bar);
            else
                removeToolBarBreak(bar);
        }
    }
    flowing_ = false;
}

void CoolBar::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        FlowBands();
}
