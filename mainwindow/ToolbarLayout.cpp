#include "mainwindow/ToolbarLayout.h"

#include "app/AppWideValues.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/SettingsStore.h"
#include "app/mdlSubMain.h"
#include "mainwindow/CoolBar.h"
#include "mainwindow/Form1.h"
#include "mainwindow/PluginBands.h"
#include "math/AppError.h"
#include "plgfrk/PlgFrkUtil.h"

#include <QAction>
#include <QSet>
#include <QToolBar>
#include <vector>

namespace {

const QString kInterface = QStringLiteral("Interface");
const QString kBandKey = QStringLiteral("Coolbar1 Band");
const QString kOriginal = QStringLiteral("OriginalToolbar1");
const QString kDefault = QStringLiteral("DefaultToolbar1");
constexpr QChar kLF = QLatin1Char('\n');
// Keys name buttons; none holds this character.
constexpr QChar kButtonSeparator = QLatin1Char('|');

// The layout's two rebuilding loops always cover the eight tool bars of the design.
constexpr int kDesignedToolbars = 8;

QString ToolbarKey(int i) {
    return QStringLiteral("Toolbar1") + QString::number(i);
}

void Store(const QString& section, const QString& key, const QString& value) {
    if (!SaveSetting(section, key, value))
        throw AppError(errPathFileAccess, QStringLiteral("Path/File access error"));
}

// The index of a main tool bar in Toolbar1, -1 for any other tool bar.
int ToolbarIndexOf(const Form1& form, const QToolBar* bar) {
    for (int i = 0; i < kDesignedToolbars; ++i)
        if (form.Toolbar1(i) == bar)
            return i;
    return -1;
}

void RestoreButtonLayouts(Form1& form, const QString& section) {
    for (int i = 0; i < kDesignedToolbars; ++i)
        if (QToolBar* bar = form.Toolbar1(i); bar && HasSetting(section, ToolbarKey(i)))
            ApplyButtonLayoutText(*bar, GetSetting(section, ToolbarKey(i)));
}

// A band shows its whole tool bar.
void SizeBand(CoolBar& cool, int band, QToolBar& bar) {
    const QSize size = gPlgFrkUtil ? gPlgFrkUtil->BandSize(bar) : bar.sizeHint();
    bar.setMinimumHeight(size.height());
    cool.SetBandMinWidth(band, size.width());
}

// Puts tool bar i into a new band of the cool bar, shown or hidden, with its menu mark.
void PlaceToolbar(Form1& form, int i, bool visible) {
    QToolBar* bar = form.Toolbar1(i);
    CoolBar& cool = *form.CoolBar1();
    const int band = cool.AddBand(bar);
    SizeBand(cool, band, *bar);
    bar->setProperty("Tag", QString::number(band));
    cool.SetBandVisible(band, visible);
    if (QAction* entry = form.MenuItem(QStringLiteral("mnuToolbarBands_") + QString::number(i)))
        entry->setChecked(visible);
}

// The cool bar stays out of sight while its bands are rebuilt, and comes back as it was: a
// strip the user hid with View > Toolbar stays hidden.
class HiddenWhileRebuilt {
public:
    explicit HiddenWhileRebuilt(CoolBar& cool) : cool_(cool), wasHidden_(cool.isHidden()) { cool_.hide(); }
    ~HiddenWhileRebuilt() { cool_.setHidden(wasHidden_); }
    HiddenWhileRebuilt(const HiddenWhileRebuilt&) = delete;
    HiddenWhileRebuilt& operator=(const HiddenWhileRebuilt&) = delete;

private:
    CoolBar& cool_;
    bool wasHidden_;
};

} // namespace

QString BandText::Format() const {
    const QString v = visible ? QStringLiteral("100") : QStringLiteral("0");
    if (toolbar < 0)
        return v + kLF + QStringLiteral("-1") + kLF + plugin;
    return v + kLF + QString::number(toolbar) + kLF;
}

BandText::Reading BandText::Parse(const QString& text, int32_t toolbarCount, BandText& band) {
    const qsizetype first = text.indexOf(kLF);
    if (first < 0)
        return Reading::Skipped;
    const qsizetype second = text.indexOf(kLF, first + 1);
    if (second < 0)
        return Reading::Skipped;
    bool okV = false;
    bool okT = false;
    const int v = text.left(first).trimmed().toInt(&okV);
    const int t = text.mid(first + 1, second - first - 1).trimmed().toInt(&okT);
    if (!okV || !okT || t < -1 || t >= toolbarCount)
        return Reading::Malformed;
    band.visible = v != 0;
    band.toolbar = t;
    band.plugin = t < 0 ? text.mid(second + 1) : QString();
    return Reading::Band;
}

QString ButtonLayoutText(const QToolBar& bar) {
    QStringList keys;
    for (const QAction* a : bar.actions())
        if (!a->objectName().isEmpty())
            keys.append(a->objectName());
    return keys.join(kButtonSeparator);
}

void ApplyButtonLayoutText(QToolBar& bar, const QString& text) {
    const QList<QAction*> current = bar.actions();
    QList<QAction*> wanted;
    for (const QString& key : text.split(kButtonSeparator, Qt::SkipEmptyParts)) {
        for (QAction* a : current)
            if (a->objectName() == key && !wanted.contains(a))
                wanted.append(a);
    }
    for (QAction* a : current)
        if (!wanted.contains(a))
            wanted.append(a);
    if (wanted == current)
        return;
    // Taking an action off and putting it back keeps its group, its state and its connections.
    for (QAction* a : current)
        bar.removeAction(a);
    bar.addActions(wanted);
}

void SaveButtonLayout(Form1& form, int i, const QStringList& keys) {
    QToolBar* bar = form.Toolbar1(i);
    if (!bar)
        return;
    ApplyButtonLayoutText(*bar, keys.join(kButtonSeparator));
    // The whole layout as the user's: button orders alone would give way to the factory's at the
    // next start while no bands are stored.
    SaveToolbars(form);
}

void SaveOriginalStateOfAllFormTlbrs(Form1& form) {
    for (int i = 0; i < NumOfToolbars; ++i)
        if (const QToolBar* bar = form.Toolbar1(i))
            Store(kOriginal, ToolbarKey(i), ButtonLayoutText(*bar));
}

void SaveToolbars(Form1& form) {
    const QList<QToolBar*> order = form.CoolBar1()->DisplayedOrder();
    int n = 0;
    for (const QToolBar* bar : order) {
        const int i = ToolbarIndexOf(form, bar);
        const QString plugin = i < 0 ? PluginNameOfBand(bar) : QString();
        if (i < 0 && plugin.isEmpty())
            continue;
        Store(kInterface, kBandKey + QString::number(++n),
              BandText{!bar->isHidden(), i < 0 ? -1 : i, plugin}.Format());
    }
    Store(kInterface, kBandKey + QString::number(n + 1), QString());
    for (int i = 0; i < NumOfToolbars; ++i)
        if (const QToolBar* bar = form.Toolbar1(i))
            Store(kDefault, ToolbarKey(i), ButtonLayoutText(*bar));
}

void RestoreToolbars(Form1& form) {
    RestoreButtonLayouts(form, kDefault);

    std::vector<BandText> bands;
    int designedBands = 0;
    QSet<int32_t> toolbarsSeen;
    bool corrupt = false;
    int n = 1;
    for (;; ++n) {
        const QString text = GetSetting(kInterface, kBandKey + QString::number(n));
        if (text.isEmpty())
            break;
        BandText band;
        switch (BandText::Parse(text, kDesignedToolbars, band)) {
        case BandText::Reading::Skipped:
            continue;
        case BandText::Reading::Malformed:
            corrupt = true;
            continue;
        case BandText::Reading::Band:
            break;
        }
        // A plug-in's band keeps its place in the order; one whose plug-in is not loaded is left
        // behind when the bands are placed.
        if (band.toolbar < 0) {
            bands.push_back(band);
            continue;
        }
        ++designedBands;
        // The same tool bar twice would leave an empty band behind and another tool bar out.
        if (toolbarsSeen.contains(band.toolbar))
            corrupt = true;
        toolbarsSeen.insert(band.toolbar);
        bands.push_back(band);
    }

    if (n == 1) {
        // Nothing stored yet: the factory layout, silently and without saving it.
        ResetToolbar(form);
        return;
    }
    if (corrupt || designedBands != NumOfToolbars) {
        MsgBox(gStr[169], vbOKOnly | vbInformation);
        ResetToolbar(form);
        SaveToolbars(form);
        return;
    }

    CoolBar& cool = *form.CoolBar1();
    const HiddenWhileRebuilt hidden(cool);
    cool.RemoveAllBands();
    QSet<int32_t> pluginsPlaced;
    for (const BandText& band : bands) {
        if (band.toolbar >= 0)
            PlaceToolbar(form, band.toolbar, band.visible);
        else if (const int32_t k = RestorePluginBand(form, band.plugin, band.visible))
            pluginsPlaced.insert(k);
    }
    // A plug-in found since the layout was stored has its band stored at once, after the stored
    // texts (a stored band of a plug-in not loaded this time keeps its text).
    for (const QString& plugin : AppendPluginBandsNotIn(form, pluginsPlaced)) {
        Store(kInterface, kBandKey + QString::number(n), BandText{true, -1, plugin}.Format());
        Store(kInterface, kBandKey + QString::number(++n), QString());
    }
}

void ResetToolbar(Form1& form) {
    CoolBar& cool = *form.CoolBar1();
    const HiddenWhileRebuilt hidden(cool);
    cool.RemoveAllBands();
    RestoreButtonLayouts(form, kOriginal);
    for (int i = 0; i < kDesignedToolbars; ++i)
        PlaceToolbar(form, i, true);
    ResetPluginBands(form);
}

int32_t GetToolbarBandIndex(const Form1& form, const QToolBar* bar) {
    return bar ? form.CoolBar1()->IndexOf(bar) : 0;
}
