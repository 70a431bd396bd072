/*
 * Measures a tool bar's band by asking Qt for the bar's current size hint, keeping no state.
 */
#include "plgfrk/PlgFrkUtil.h"

#include <QToolBar>

QSize PlgFrkUtil::BandSize(const QToolBar& toolbar) const { return toolbar.sizeHint(); }
