#include "mainwindow/PluginBands.h"

#include "app/AppWideValues.h"
#include "app/ErrorHandling.h"
#include "app/Globals.h"
#include "mainwindow/CoolBar.h"
#include "mainwindow/Form1.h"
#include "plgfrk/PlgFrk.h"
#include "plugins/PluginCall.h"
#include "plugins/mdlPlugins.h"

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QToolBar>
#include <algorithm>
#include <cstring>

namespace {

const char* const kBandName = "tlbrPlug";
const char* const kHolderName = "frmTlbrPlug";

// Plug-in k's tool bar after a reset of its frame, or null when it has none.
QWidget* FreshToolbarFrame(int32_t k) {
    IPlgFrktoZUL& plugin = PluginTable(k);
    CallPlugin(k, QStringLiteral("ResetToolbarFrame"), [&] { return plugin.ResetToolbarFrame(); });
    QWidget* frame = nullptr;
    CallPlugin(k, QStringLiteral("ToolbarFrame"), [&] { return plugin.ToolbarFrame(&frame); });
    return frame;
}

// Plug-in k is loaded and a tool bar plug-in; a plug-in that cannot tell is reported and is none.
bool IsToolbarPlugin(int32_t k) {
    int32_t kind = -1;
    return PluginLoaded(k) &&
           GuardPluginStep(k, QStringLiteral("PluginType"),
                           [&] {
                               CallPlugin(k, QStringLiteral("PluginType"),
                                          [&] { return PluginTable(k).PluginType(&kind); });
                           }) &&
           kind == PluginKindToolbar;
}

// The plug-in's name for its holder's tag; "" (and reported) when it cannot tell.
QString NameOf(int32_t k) {
    QString name;
    GuardPluginStep(k, QStringLiteral("PluginName"), [&] {
        CallPlugin(k, QStringLiteral("PluginName"), [&] { return PluginTable(k).PluginName(&name); });
    });
    return name;
}

// Each call on its own: one that fails is reported, and the plug-in is told the rest.
void TellPlace(int32_t k, int32_t f, int32_t band) {
    IPlgFrktoZUL& plugin = PluginTable(k);
    GuardPluginStep(k, QStringLiteral("ToolbarFrameIndex"), [&] {
        CallPlugin(k, QStringLiteral("ToolbarFrameIndex"), [&] { return plugin.ToolbarFrameIndex(f); });
    });
    GuardPluginStep(k, QStringLiteral("ToolbarFlag29"), [&] {
        CallPlugin(k, QStringLiteral("ToolbarFlag29"), [&] { return plugin.ToolbarFlag29(0); });
    });
    GuardPluginStep(k, QStringLiteral("ToolbarBandIndex"), [&] {
        CallPlugin(k, QStringLiteral("ToolbarBandIndex"), [&] { return plugin.ToolbarBandIndex(band); });
    });
}

// The holder that frame sits in (its f), or 0 when it sits in none.
int32_t HolderOf(const QWidget& frame) {
    const QWidget* holder = frame.parentWidget();
    const QString prefix = QLatin1String(kHolderName) + QLatin1Char('_');
    if (!holder || !holder->objectName().startsWith(prefix))
        return 0;
    return holder->objectName().mid(prefix.size()).toInt();
}

// The highest holder number made so far.
int32_t LastHolder(const Form1& form) {
    int32_t last = 0;
    const QString prefix = QLatin1String(kHolderName) + QLatin1Char('_');
    for (const QFrame* holder : form.CoolBar1()->findChildren<QFrame*>())
        if (holder->objectName().startsWith(prefix))
            last = std::max(last, static_cast<int32_t>(holder->objectName().mid(prefix.size()).toInt()));
    return last;
}

void ShowBand(Form1& form, int32_t f, int32_t band, bool visible) {
    form.CoolBar1()->SetBandVisible(band, visible);
    if (QAction* entry = PluginBandsEntry(form, f))
        entry->setChecked(visible);
}

} // namespace

int32_t PlacePluginToolbar(Form1& form, QWidget& frame, int32_t f, const QString& pluginName) {
    CoolBar& cool = *form.CoolBar1();
    auto* band = cool.findChild<QToolBar*>(Indexed(kBandName, f), Qt::FindDirectChildrenOnly);
    QFrame* holder = band ? band->findChild<QFrame*>(Indexed(kHolderName, f)) : nullptr;
    if (!band || !holder) {
        band = new QToolBar(&cool);
        band->setObjectName(Indexed(kBandName, f));
        holder = new QFrame(band);
        holder->setObjectName(Indexed(kHolderName, f));
        holder->setFrameShape(QFrame::NoFrame);
        band->addWidget(holder);
    }
    holder->setProperty("Tag", pluginName);
    // The plug-in's tool bar at the holder's corner, the holder of its size.
    const QSize size = frame.sizeHint().isValid() ? frame.sizeHint() : frame.size();
    frame.setParent(holder);
    frame.move(0, 0);
    frame.resize(size);
    frame.show();
    holder->setFixedSize(size);
    const int32_t index = cool.AddBand(band);
    cool.SetBandMinWidth(index, size.width());
    band->setMinimumHeight(size.height());
    return index;
}

void AddPluginBandsEntry(Form1& form, int32_t f, const QString& caption, int32_t plugin) {
    QMenu* menu = form.Menu(QStringLiteral("mnuToolbarBands_"));
    const int16_t index = static_cast<int16_t>(NumOfToolbars + f - 1);
    QAction* entry = menu->addAction(caption);
    entry->setObjectName(Indexed("mnuToolbarBands", index));
    entry->setCheckable(true);
    entry->setChecked(true);
    entry->setData(QString::number(plugin));
    // The handler owns the check mark, as for the editor's own bands.
    QObject::connect(entry, &QAction::triggered, &form, [entry] { entry->setChecked(!entry->isChecked()); });
    QObject::connect(entry, &QAction::triggered, &form, [&form, index] {
        ReportFailuresOf(QStringLiteral("Form1"), "mnuToolbarBands_Click",
                         [&] { form.mnuToolbarBands_Click(index); });
    });
}

QAction* PluginBandsEntry(const Form1& form, int32_t f) {
    return form.MenuItem(Indexed("mnuToolbarBands", static_cast<int>(NumOfToolbars + f - 1)));
}

QString PluginNameOfBand(const QToolBar* band) {
    if (!band || !band->objectName().startsWith(QLatin1String(kBandName)))
        return QString();
    const auto* holder = band->findChild<QFrame*>(
        QString::fromLatin1(kHolderName) + band->objectName().mid(static_cast<qsizetype>(strlen(kBandName))));
    return holder ? holder->property("Tag").toString() : QString();
}

QString PluginOfObject(const QObject* object) {
    for (const QObject* o = object; o; o = o->parent()) {
        if (!o->objectName().startsWith(QLatin1String(kHolderName)))
            continue;
        const QString name = o->property("Tag").toString();
        if (name.isEmpty())
            return QString();
        const int32_t k = GetPluginIndexByName(name);
        return k != 0 ? PluginLabel(k) : QLatin1Char('\'') + name + QLatin1Char('\'');
    }
    return QString();
}

void ResetPluginBands(Form1& form) {
    int32_t last = LastHolder(form);
    for (int32_t k = 1; k <= PluginCount(); ++k) {
        if (!IsToolbarPlugin(k))
            continue;
        // A plug-in that fails here is reported and left without its band; the others get theirs.
        QWidget* frame = nullptr;
        if (!GuardPluginStep(k, QStringLiteral("ToolbarFrame"), [&] { frame = FreshToolbarFrame(k); }) ||
            !frame)
            continue;
        // A tool bar keeps the holder it sits in, so that one left out never shares its holder
        // with the next; a new one gets a holder of its own.
        int32_t f = HolderOf(*frame);
        if (f == 0)
            f = ++last;
        const QString name = NameOf(k);
        int32_t band = 0;
        if (!GuardPluginStep(k, QStringLiteral("PlacePluginToolbar"),
                             [&] { band = PlacePluginToolbar(form, *frame, f, name); }))
            continue;
        TellPlace(k, f, band);
        ShowBand(form, f, band, true);
    }
}

namespace {

// Plug-in k's tool bar into its own holder again, in a new band at the end. False, reported, when
// the plug-in fails on the way.
bool PlaceAgain(Form1& form, int32_t k, bool visible) {
    bool placed = false;
    GuardPluginStep(k, QStringLiteral("PlacePluginToolbar"), [&] {
        IPlgFrktoZUL& plugin = PluginTable(k);
        QWidget* frame = FreshToolbarFrame(k);
        if (!frame)
            return;
        int32_t f = 0;
        CallPlugin(k, QStringLiteral("ToolbarFrameIndex"), [&] { return plugin.ToolbarFrameIndex(&f); });
        if (f < 1)
            return;
        const int32_t band = PlacePluginToolbar(form, *frame, f, NameOf(k));
        placed = true;
        // The band's index changes with the stored order; the menu finds the band through it.
        TellPlace(k, f, band);
        ShowBand(form, f, band, visible);
    });
    return placed;
}

} // namespace

int32_t RestorePluginBand(Form1& form, const QString& pluginName, bool visible) {
    const int32_t k = GetPluginIndexByName(pluginName);
    return k != 0 && PlaceAgain(form, k, visible) ? k : 0;
}

QStringList AppendPluginBandsNotIn(Form1& form, const QSet<int32_t>& placed) {
    QStringList appended;
    for (int32_t k = 1; k <= PluginCount(); ++k) {
        if (placed.contains(k) || !IsToolbarPlugin(k))
            continue;
        int32_t f = 0;
        if (GuardPluginStep(k, QStringLiteral("ToolbarFrameIndex"),
                            [&] {
                                CallPlugin(k, QStringLiteral("ToolbarFrameIndex"),
                                           [&] { return PluginTable(k).ToolbarFrameIndex(&f); });
                            }) &&
            f >= 1 && PlaceAgain(form, k, true))
            appended.append(NameOf(k));
    }
    return appended;
}
