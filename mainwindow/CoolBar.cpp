#include "mainwindow/CoolBar.h"

#include <QLayout>
#include <QToolBar>

CoolBar::CoolBar(QWidget* parent) : QMainWindow(parent) {
    // A main window by class for its tool bar area, but a plain child in its parent's layout.
    setWindowFlags(Qt::Widget);
    setObjectName(QStringLiteral("CoolBar1"));
    // Bands that do not fit are cut off at the window's edge rather than widening the window.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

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

bool CoolBar::BandVisible(int index) const {
    const QToolBar* bar = BandChild(index);
    return bar && !bar->isHidden();
}

void CoolBar::SetBandVisible(int index, bool visible) {
    QToolBar* bar = BandChild(index);
    if (!bar)
        return;
    bar->setVisible(visible);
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
    return BandCount();
}

void CoolBar::RemoveBand(int index) {
    QToolBar* bar = BandChild(index);
    if (!bar)
        return;
    removeToolBar(bar);
    bands_.removeAt(index - 1);
}

void CoolBar::RemoveAllBands() {
    while (BandCount() > 0)
        RemoveBand(BandCount());
}
