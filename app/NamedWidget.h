#pragma once

#include <QString>
#include <QWidget>

// A control made under its parent with the object name that the caption tables, the layout and
// the tests find it by.
template <class W> W* Named(QWidget* parent, const QString& name) {
    auto* w = new W(parent);
    w->setObjectName(name);
    return w;
}
