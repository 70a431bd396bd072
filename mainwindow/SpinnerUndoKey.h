#pragma once

#include <QObject>

// Ctrl+Z in a spinner of the main window's panels. A spinner's text box would take the key for
// its own typing even when it has none to take back, and the key would do nothing: the box keeps
// the key only while its typed text is not yet taken (it undoes the typing), otherwise the key
// goes to Edit > Undo.
class SpinnerUndoKey : public QObject {
    Q_OBJECT
public:
    // Watches the keys of the spinners inside window; owned by it.
    explicit SpinnerUndoKey(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
};
