#pragma once

#include <QList>
#include <QMainWindow>

class QToolBar;

// The strip of tool bar bands across the top of the main window. Each band is one movable tool
// bar in this strip's tool bar area: the user drags bands into another order, and the strip as a
// whole is shown or hidden with the View menu. Bands have an index, their place in the order they
// were added (from 1), and a position, their place in the displayed order (rows from the top,
// then left to right, from 1). The visible bands flow into as many rows as the strip's width
// needs, each band on a row where it has its minimum width; a band wider than the whole strip
// keeps its buttons reachable through its overflow button.
class CoolBar : public QMainWindow {
    Q_OBJECT
public:
    explicit CoolBar(QWidget* parent);

    int BandCount() const { return static_cast<int>(bands_.size()); }
    // The tool bar of band index, nullptr outside 1 to BandCount.
    QToolBar* BandChild(int index) const;
    // The index of the band that holds bar, 0 when none does.
    int IndexOf(const QToolBar* bar) const;
    int Position(int index) const;
    // The bands' tool bars in their displayed order, hidden bands in the places they keep.
    QList<QToolBar*> DisplayedOrder() const;

    void SetBandVisible(int index, bool visible);

    // Appends a band holding bar, at the end of the collection and of the displayed order;
    // returns its index. The strip takes the tool bar over as its child.
    int AddBand(QToolBar* bar);
    void RemoveBand(int index);
    void RemoveAllBands();

    // The width a band is given on its row, at least its tool bar's own preferred width; 0 until
    // set.
    int BandMinWidth(int index) const;
    void SetBandMinWidth(int index, int width);

    // Puts the visible bands, in their displayed order, into rows that fit the strip's width.
    void FlowBands();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int RowWidthOf(const QToolBar* bar) const;

    QList<QToolBar*> bands_;
    bool flowing_ = false;
};
