#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

class Form1;
class QToolBar;

// One stored band: "100" or "0" (shown or hidden), LF, the tool bar's index, LF; or for a
// plug-in's band "100" or "0", LF, "-1", LF and the plug-in's name.
struct BandText {
    bool visible = true;
    int32_t toolbar = 0; // -1 for a plug-in's band
    QString plugin;

    QString Format() const;

    enum class Reading { Band, Skipped, Malformed };
    // A text lacking one of its two separators is skipped; one whose fields are not numbers, or
    // whose tool bar index is neither a tool bar nor -1, is malformed.
    static Reading Parse(const QString& text, int32_t toolbarCount, BandText& band);
};

// The main window's tool bar layout in the settings store: the bands' order and visibility under
// section "Interface", keys "Coolbar1 Band" & n (n the displayed position from 1, an empty value
// after the last), and each tool bar's button order under "OriginalToolbar1" (the factory's,
// written at every start) and "DefaultToolbar1" (the user's), keys "Toolbar1" & i.

void SaveOriginalStateOfAllFormTlbrs(Form1& form);
void SaveToolbars(Form1& form);
// Rebuilds the bands from the stored layout. Nothing stored gives the factory layout; a stored
// layout that does not name every tool bar exactly once, or that cannot be read, is corrupt:
// the user is told, and the factory layout is built and saved as the user's.
void RestoreToolbars(Form1& form);
// The factory layout: every tool bar in index order, all shown, their menu entries checked.
void ResetToolbar(Form1& form);
// The index of the band that holds bar, 0 when none does.
int32_t GetToolbarBandIndex(const Form1& form, const QToolBar* bar);

// A tool bar's button order as text, and that order applied back; keys the text does not name
// keep their place after the named ones, and names the tool bar lacks are passed over.
QString ButtonLayoutText(const QToolBar& bar);
void ApplyButtonLayoutText(QToolBar& bar, const QString& text);
// Puts the buttons of tool bar i in the order of keys (the buttons' names) and saves the layout
// as the user's (SaveToolbars), so the order comes back at the next start.
void SaveButtonLayout(Form1& form, int i, const QStringList& keys);
