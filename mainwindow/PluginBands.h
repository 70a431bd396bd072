#pragma once

#include "plugins/PluginWindowHost.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>

class Form1;
class QObject;
class QToolBar;
class QWidget;

// The bands of tool bar plug-ins: band f (a tool bar of the cool bar named "tlbrPlug_<f>") holds
// the holder frame frmTlbrPlug(f), whose tag is the plug-in's name, and the holder holds the
// plug-in's own tool bar. Bands and holders are made once and placed again by the tool bar layout.

// Puts frame into holder f (made when missing) and its band at the end of the cool bar; returns
// the band's index.
int32_t PlacePluginToolbar(Form1& form, QWidget& frame, int32_t f, const QString& pluginName);
// The View > Toolbar Bands entry of holder f: index NumOfToolbars + f - 1, checked, whose data
// is the plug-in's index.
void AddPluginBandsEntry(Form1& form, int32_t f, const QString& caption, int32_t plugin);
// The plug-in's name that a band holds, or "" when the band is none of a plug-in's.
QString PluginNameOfBand(const QToolBar* band);
// The plug-in whose tool bar holds object, as the user knows it ('name' (file)); "" when object
// is none of a plug-in's tool bars.
QString PluginOfObject(const QObject* object);
// The menu entry of plug-in band f, or null.
class QAction* PluginBandsEntry(const Form1& form, int32_t f);

// The factory layout's plug-in bands: each tool bar plug-in, in table order, is reset and placed
// again, shown, and told its holder and band.
void ResetPluginBands(Form1& form);
// A stored plug-in band: the plug-in of that name placed again, shown or hidden. The index of the
// plug-in placed, 0 when none is loaded under that name or it has no tool bar.
int32_t RestorePluginBand(Form1& form, const QString& pluginName, bool visible);
// Tool bar plug-ins with a tool bar that the stored layout did not place, appended shown; the
// names of the plug-ins whose bands were appended, in band order.
QStringList AppendPluginBandsNotIn(Form1& form, const QSet<int32_t>& placed);
