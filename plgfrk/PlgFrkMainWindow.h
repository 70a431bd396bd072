#pragma once

#include "plgfrk/PlgFrk.h"

class QObject;

// The host that SetHost hands a plug-in is the editor's main window. Beside the host interface,
// the main window has public operations of its own that are no part of IZULtoPlgFrk and take no
// slot in it (the 3D-animation editing operations, IZULtoPlgFrk_Qor3DAnimation...). A plug-in
// reaches them by name on the main window as a general object:
//
//     QObject* window = PlgFrkMainWindow(host);
//     PlgFrkStatus status;
//     int animation = 0;
//     QMetaObject::invokeMethod(window, "IZULtoPlgFrk_Qor3DAnimationCreateForEditing",
//                               Qt::DirectConnection, Q_RETURN_ARG(PlgFrkStatus, status),
//                               Q_ARG(QString, name), Q_ARG(int, 2), Q_ARG(int, 3),
//                               Q_ARG(int*, &animation));
//
// invokeMethod answers false when the window has no operation of that name and those argument
// types; otherwise the operation's status tells success or failure, as on the host interface:
// integers cross as int, texts as QString, a text result through QString*, the engine's result
// through its address last (a null one fails with error 5), and double arrays as
// PlgFrkDoubleArray (one without the values its name states fails with error 9).

// What the main window's host adds to IZULtoPlgFrk: the way to the main window itself.
class PlgFrkMainWindowSide {
public:
    virtual QObject* MainWindowObject() const = 0;

protected:
    ~PlgFrkMainWindowSide() = default;
};

// The main window behind host, or null for a host that has none (a test's stand-in).
inline QObject* PlgFrkMainWindow(IZULtoPlgFrk* host) {
    auto* side = dynamic_cast<PlgFrkMainWindowSide*>(host);
    return side ? side->MainWindowObject() : nullptr;
}
