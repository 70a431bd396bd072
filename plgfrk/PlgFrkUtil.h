#pragma once

#include <QSize>

class QToolBar;

// The plug-in framework's utility object: one instance for the whole run. The tool bar layout
// asks it how large a tool bar's band must be.
class PlgFrkUtil {
public:
    QSize BandSize(const QToolBar& toolbar) const;
};
