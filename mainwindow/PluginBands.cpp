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
#include <cstring>

namespace {

const char* const kBandName = "tlbrPlug";
const char* const kHolderName = "frmTlbrPlug";

// The plug-in's tool bar after a reset of its frame, or null when it has none.
QWidget* FreshToolbarFrame(IPlgFrktoZUL& plugin) {
    CallPlugin(QStringLiteral("ResetToolbarFrame"), [&] { return plugin.ResetToolbarFrame(); });
    QWidget* frame = nullptr;
    CallPlugin(QStringLiteral("ToolbarFrame"), [&] { return plugin.ToolbarFrame(&frame); });
    return frame;
}

bool IsToolbarPlugin(IPlgFrktoZUL& plugin) {
    int32_t kind = -1;
    CallPlugin(QStringLiteral("PluginType"), [&] { return plugin.PluginType(&kind); });
    return kind == PluginKindToolbar;
}

QString NameOf(IPlgFrktoZUL& plugin) {
    QString name;
    CallPlugin(QStringLiteral("PluginName"), [&] { return plugin.PluginName(&name); });
    return name;
}

void TellPlace(IPlgFrktoZUL& plugin, int32_t f, int32_t band) {
    CallPlugin(QStringLiteral("ToolbarFrameIndex"), [&] { return plugin.ToolbarFrameIndex(f); });
    CallPlugin(QStringLiteral("ToolbarFlag29"), [&] { return plugin.ToolbarFlag29(0); });
    CallPlugin(QStringLiteral("ToolbarBandIndex"), [&] { return plugin.ToolbarBandIndex(band); });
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

void ResetPluginBands(Form1& form) {
    int32_t f = 0;
    for (int32_t k = 1; k <= PluginCount(); ++k) {
        IPlgFrktoZUL& plugin = PluginTable(k);
        if (!IsToolbarPlugin(plugin))
            continue;
        QWidget* frame = FreshToolbarFrame(plugin);
        if (!frame)
            continue;
        ++f;
        const int32_t band = PlacePluginToolbar(form, *frame, f, NameOf(plugin));
        TellPlace(plugin, f, band);
        ShowBand(form, f, band, true);
    }
}

namespace {

// Plug-in k's tool bar into its own holder again, in a new band at the end.
bool PlaceAgain(Form1& form, int32_t k, bool visible) {
    IPlgFrktoZUL& plugin = PluginTable(k);
    QWidget* frame = FreshToolbarFrame(plugin);
    if (!frame)
        return false;
    int32_t f = 0;
    CallPlugin(QStringLiteral("ToolbarFrameIndex"), [&] { return plugin.ToolbarFrameIndex(&f); });
    if (f < 1)
        return false;
    const int32_t band = PlacePluginToolbar(form, *frame, f, NameOf(plugin));
    // The band's index changes with the stored order; the menu finds the band through it.
    TellPlace(plugin, f, band);
    ShowBand(form, f, band, visible);
    return true;
}

} // namespace

int32_t RestorePluginBand(Form1& form, const QString& pluginName, bool visible) {
    const int32_t k = GetPluginIndexByName(pluginName);
    return k != 0 && PlaceAgain(form, k, visible) ? k : 0;
}

QStringList AppendPluginBandsNotIn(Form1& form, const QSet<int32_t>& placed) {
    QStringList appended;
    for (int32_t k = 1; k <= PluginCount(); ++k) {
        if (placed.contains(k) || !IsToolbarPlugin(PluginTable(k)))
            continue;
        int32_t f = 0;
        CallPlugin(QStringLiteral("ToolbarFrameIndex"), [&] { return PluginTable(k).ToolbarFrameIndex(&f); });
        if (f >= 1 && PlaceAgain(form, k, true))
            appended.append(NameOf(PluginTable(k)));
    }
    return appended;
}
