#pragma once

// The property panels of the workspace on the real main window: the scene trees' fixture with
// the panel at hand, a count of the viewports' repaints, and the marks a box shows.
#include "panels/WorkspacePanel.h"
#include "tests/panels/SceneTreeFixture.h"
#include "viewport/ViewportArea.h"
#include "viewport/picWindow.h"

#include <QLineEdit>
#include <array>

// Counts the paint events of the four viewports while it lives.
class RepaintCounter : public QObject {
public:
    RepaintCounter() {
        for (int i = 0; i < 4; ++i)
            CurrentViewportArea()->View(i)->installEventFilter(this);
    }
    ~RepaintCounter() override {
        if (ViewportArea* area = CurrentViewportArea())
            for (int i = 0; i < 4; ++i)
                area->View(i)->removeEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            for (int i = 0; i < 4; ++i)
                if (watched == CurrentViewportArea()->View(i))
                    ++paints[static_cast<size_t>(i)];
        return false;
    }
    int Total() const { return paints[0] + paints[1] + paints[2] + paints[3]; }
    void Clear() { paints = {}; }

    std::array<int, 4> paints{};
};

class PanelTest : public SceneTreeTest {
protected:
    static WorkspacePanel& Panel() { return *CurrentWorkspacePanel(); }
    static bool Italic(const QWidget* box) { return box->font().italic(); }
    // Gives the box the keyboard focus, as a click in it does.
    static void FocusOn(QWidget* box) {
        box->activateWindow();
        box->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    }
    // Replaces the box's text with keys, as a user who selects it all and types does.
    static void Type(QLineEdit* box, const QString& text) {
        FocusOn(box);
        box->selectAll();
        QTest::keyClicks(box, text);
    }
};
