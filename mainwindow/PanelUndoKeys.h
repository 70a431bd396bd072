#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QKeyEvent;

// The Undo and Redo keys (Edit > Undo and Edit > Redo, as the menu names them) in a number or
// text field of the main window's panels. A field would take both keys for its own typing even
// when it has none to take back, and the key would do nothing there (Undo) or select the field's
// text (Redo): a field keeps them only while it holds typing not yet taken, otherwise they go to
// the Edit menu, and do nothing while its item is disabled.
class PanelUndoKeys : public QObject {
    Q_OBJECT
public:
    // Watches the keys of the fields inside window; owned by it.
    explicit PanelUndoKeys(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether key is the shortcut of the Edit menu's Undo or Redo.
    bool IsUndoOrRedo(const QKeyEvent& key);

    QWidget& window_;
    QPointer<QAction> undo_;
    QPointer<QAction> redo_;
};
