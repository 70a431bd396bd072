#include "app/Captions.h"

#include "app/CaptionTables.h"
#include "app/LocaleResources.h"
#include "math/AppError.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpacerItem>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

QString gAppHelpFile;

namespace {

constexpr int32_t errNoSuchControl = 340;
constexpr int32_t errNoSuchProperty = 438;

[[noreturn]] void RaiseMissing(const QString& what) {
    throw AppError(errNoSuchControl, QStringLiteral("Control '%1' doesn't exist").arg(what));
}

[[noreturn]] void RaiseUnsupported(const QString& what) {
    throw AppError(errNoSuchProperty, QStringLiteral("'%1' doesn't support this property").arg(what));
}

QObject* FindControl(QWidget* form, const std::string& name) {
    const QString qname = QString::fromStdString(name);
    QObject* found = form->findChild<QObject*>(qname);
    if (!found)
        RaiseMissing(qname);
    return found;
}

template <typename To> To* As(QObject* o) {
    auto* t = qobject_cast<To*>(o);
    if (!t)
        RaiseUnsupported(o->objectName());
    return t;
}

QString MessageText(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= gStr.size())
        throw AppError(errSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    return gStr[static_cast<size_t>(index)];
}

void SetCaption(QObject* o, const QString& text) {
    if (auto* w = qobject_cast<QLabel*>(o))
        w->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(o))
        b->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(o))
        g->setTitle(text);
    else if (auto* m = qobject_cast<QMenu*>(o))
        m->setTitle(text);
    else if (auto* a = qobject_cast<QAction*>(o))
        a->setText(text);
    else
        RaiseUnsupported(o->objectName());
}

void SetToolTip(QObject* o, const QString& text) {
    if (auto* w = qobject_cast<QWidget*>(o))
        w->setToolTip(text);
    else if (auto* a = qobject_cast<QAction*>(o))
        a->setToolTip(text);
    else
        RaiseUnsupported(o->objectName());
}

// A box's design text follows the language while the box shows it. A value the program or the
// user has put in the box since (the selected group's name) stays: a change of language must not
// put "Name" where Enter would make it the group's.
void SetBoxText(QObject* o, const QString& text) {
    static const char* const kDesignText = "captionDesignText";
    auto* line = qobject_cast<QLineEdit*>(o);
    auto* plain = qobject_cast<QPlainTextEdit*>(o);
    auto* rich = qobject_cast<QTextEdit*>(o);
    if (!line && !plain && !rich)
        RaiseUnsupported(o->objectName());
    const QString shown = line ? line->text() : plain ? plain->toPlainText() : rich->toPlainText();
    const QVariant design = o->property(kDesignText);
    if (design.isValid() && design.toString() != shown)
        return;
    o->setProperty(kDesignText, text);
    if (line)
        line->setText(text);
    else if (plain)
        plain->setPlainText(text);
    else
        rich->setPlainText(text);
}

// The buttons of a tool bar as the user counts them: separators are not buttons.
QList<QAction*> ToolButtons(QToolBar* bar) {
    QList<QAction*> buttons;
    for (QAction* a : bar->actions())
        if (!a->isSeparator())
            buttons.append(a);
    return buttons;
}

QAction* ToolButton(QToolBar* bar, int32_t number) {
    const QList<QAction*> buttons = ToolButtons(bar);
    if (number < 1 || number > buttons.size())
        RaiseMissing(bar->objectName() + QStringLiteral(" button ") + QString::number(number));
    return buttons[number - 1];
}

void ApplyEntry(QWidget* form, const CaptionEntry& e) {
    switch (e.target) {
    case CaptionTarget::Caption:
        if (e.control.empty())
            form->setWindowTitle(GetLocaleString(e.id));
        else
            SetCaption(FindControl(form, e.control), GetLocaleString(e.id));
        return;
    case CaptionTarget::ToolTip:
        SetToolTip(FindControl(form, e.control), GetLocaleString(e.id));
        return;
    case CaptionTarget::Text:
        SetBoxText(FindControl(form, e.control), GetLocaleString(e.id));
        return;
    case CaptionTarget::ComboList: {
        auto* combo = As<QComboBox>(FindControl(form, e.control));
        // Filled once, with none chosen. Later (a change of language) the entries are renamed in
        // place: such a list holds a leading part of its entries, in order, and which of them it
        // offers and which is chosen are the window's state (an edit mode), not the language's.
        if (combo->count() > 0 && combo->count() <= static_cast<int>(e.list.size())) {
            for (int i = 0; i < combo->count(); ++i)
                combo->setItemText(i, MessageText(e.list[static_cast<size_t>(i)]));
            return;
        }
        combo->clear();
        for (const int32_t k : e.list)
            combo->addItem(MessageText(k));
        combo->setCurrentIndex(-1);
        return;
    }
    case CaptionTarget::ListItem: {
        QObject* o = FindControl(form, e.control);
        // A combo box's entries are renamed in place, so its choice stays.
        if (auto* combo = qobject_cast<QComboBox*>(o)) {
            if (e.item < 0 || e.item >= combo->count())
                RaiseMissing(combo->objectName() + QStringLiteral(" entry ") + QString::number(e.item));
            combo->setItemText(e.item, GetLocaleString(e.id));
            return;
        }
        auto* list = As<QListWidget>(o);
        QListWidgetItem* entry = list->item(e.item);
        if (!entry)
            RaiseMissing(list->objectName() + QStringLiteral(" entry ") + QString::number(e.item));
        entry->setText(GetLocaleString(e.id));
        return;
    }
    case CaptionTarget::TabCaption: {
        QObject* o = FindControl(form, e.control);
        if (auto* tabs = qobject_cast<QTabWidget*>(o)) {
            if (e.item < 0 || e.item >= tabs->count())
                RaiseMissing(tabs->objectName() + QStringLiteral(" tab ") + QString::number(e.item));
            tabs->setTabText(e.item, GetLocaleString(e.id));
        } else {
            auto* bar = As<QTabBar>(o);
            if (e.item < 0 || e.item >= bar->count())
                RaiseMissing(bar->objectName() + QStringLiteral(" tab ") + QString::number(e.item));
            bar->setTabText(e.item, GetLocaleString(e.id));
        }
        return;
    }
    case CaptionTarget::ToolButtonCaption:
        ToolButton(As<QToolBar>(FindControl(form, e.control)), e.item)->setText(GetLocaleString(e.id));
        return;
    case CaptionTarget::ToolButtonToolTip:
        ToolButton(As<QToolBar>(FindControl(form, e.control)), e.item)->setToolTip(GetLocaleString(e.id));
        return;
    case CaptionTarget::ToolButtonKeyTip: {
        auto* bar = As<QToolBar>(FindControl(form, e.control));
        const QString key = QString::fromStdString(e.key);
        for (QAction* a : ToolButtons(bar)) {
            if (a->objectName() == key) {
                a->setToolTip(GetLocaleString(e.id));
                return;
            }
        }
        RaiseMissing(bar->objectName() + QStringLiteral(" button ") + key);
    }
    case CaptionTarget::ToolBarWalk: {
        // However many buttons the bar has now, each takes the next id after the base.
        const QList<QAction*> buttons = ToolButtons(As<QToolBar>(FindControl(form, e.control)));
        for (qsizetype j = 1; j <= buttons.size(); ++j)
            buttons[j - 1]->setToolTip(GetLocaleString(e.id + static_cast<int32_t>(j)));
        return;
    }
    case CaptionTarget::PanelToolTip: {
        auto* bar = As<QStatusBar>(FindControl(form, e.control));
        const QString panelName = QStringLiteral("Panel") + QString::number(e.item);
        auto* panel = bar->findChild<QWidget*>(panelName);
        if (!panel)
            RaiseMissing(bar->objectName() + QLatin1Char('.') + panelName);
        panel->setToolTip(GetLocaleString(e.id));
        return;
    }
    case CaptionTarget::HelpFile:
        gAppHelpFile = MessageText(e.id);
        return;
    }
}

} // namespace

void ApplyCaptionTable(QWidget* form, const CaptionTable& table) {
    if (!form)
        throw AppError(errInvalidArgument, QStringLiteral("Invalid procedure call or argument"));
    for (const CaptionEntry& e : table.entries) {
        if (!table.skipFailingEntries) {
            ApplyEntry(form, e);
            continue;
        }
        try {
            ApplyEntry(form, e);
        } catch (const std::exception&) {
            // Every control the window has gets its text, whichever controls it still lacks;
            // nothing is reported.
        }
    }
    // A dialog's title in a longer language must not be cut in its title bar.
    if (form->isWindow() && qobject_cast<QDialog*>(form))
        KeepTitleWhole(*form);
}

void KeepTitleWhole(QWidget& window) {
    // The title bar's font is the window manager's; a bold form of the interface font comes close.
    // Beside the title it holds the window's icon and its three buttons.
    constexpr int kTitleBarExtras = 112;
    if (window.windowTitle().isEmpty())
        return;
    QFont font = QApplication::font();
    font.setBold(true);
    const int needed = std::min(QFontMetrics(font).horizontalAdvance(window.windowTitle()) + kTitleBarExtras,
                                QWIDGETSIZE_MAX);
    // A window that takes the size its column of controls asks for (its minimum width set by the
    // column): the column is made at least that wide, by one empty item of that width kept at
    // its end.
    auto* column = qobject_cast<QVBoxLayout*>(window.layout());
    const QLayout::SizeConstraint sizing = column ? column->sizeConstraint() : QLayout::SetNoConstraint;
    if (sizing == QLayout::SetFixedSize || sizing == QLayout::SetMinAndMaxSize ||
        sizing == QLayout::SetMinimumSize) {
        const QMargins margins = column->contentsMargins();
        const int width = needed - margins.left() - margins.right();
        const QVariant at = window.property("titleWidthItem");
        QLayoutItem* item = at.isValid() ? column->itemAt(at.toInt()) : nullptr;
        if (QSpacerItem* spacer = item ? item->spacerItem() : nullptr) {
            spacer->changeSize(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
            column->invalidate();
        } else {
            column->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed));
            window.setProperty("titleWidthItem", column->count() - 1);
        }
        return;
    }
    // A minimum width set on the window replaces the one its layout would give it, which is then
    // no floor any more: a window made narrower than its controls need (the simplification
    // dialog's 639 pixels beside its 400-pixel preview) would lay them over each other. It keeps
    // the wider of the two.
    int width = needed;
    if (const QLayout* layout = window.layout();
        layout && layout->sizeConstraint() == QLayout::SetDefaultConstraint)
        width = std::max(width, layout->totalMinimumSize().width());
    if (window.minimumWidth() < width)
        window.setMinimumWidth(width);
}

void SetCaptions_Form1(QWidget* form) {
    if (form)
        ApplyCaptionTable(form, CaptionTable_Form1());
}
void SetCaptions_frmPrefrences(QWidget* form) {
    ApplyCaptionTable(form, CaptionTable_frmPrefrences());
}
void SetCaptions_frmTransformParameters(QWidget* form) {
    ApplyCaptionTable(form, CaptionTable_frmTransformParameters());
}
void SetCaptions_frmTextureMapping(QWidget* form) {
    ApplyCaptionTable(form, CaptionTable_frmTextureMapping());
}
void SetCaptions_formAbout(QWidget* form) {
    ApplyCaptionTable(form, CaptionTable_formAbout());
}
void SetCaptions_formAlign(QWidget* form) {
    ApplyCaptionTable(form, CaptionTable_formAlign());
}
void SetCaptions_formAnimation(QWidget* form) {
    ApplyCaptionTable(form, CaptionTable_formAnimation());
}
void SetCaptions_formAtmsEffect(QWidget* form) {
    ApplyCaptionTable(form, CaptionTable_formAtmsEffect());
}
void SetCaptions_formBend(QWidget* form) {
    ApplyCaptionTable(form, CaptionTable_formBend());
}
void SetCaptions_formCamChaseParams(QWidget* form) {
    ApplyCaptionTable(form, CaptionTable_formCamChaseParams());
}
void SetCaptions_formCreateTrack(QWidget* form) {
    ApplyCaptionTable(form, CaptionTable_formCreateTrack());
}
void SetCaptions_formDisplace(QWidget* form) {
    ApplyCaptionTable(form, CaptionTable_formDisplace());
}
void SetCaptions_formDuplicate(QWidget* form) {
    ApplyCaptionTable(form, CaptionTable_formDuplicate());
}
void SetCaptions_formError(QWidget* form) {
    ApplyCaptionTable(form, CaptionTable_formError());
}
void SetCaptions_formGrpProperties(QWidget* form) {
    ApplyCaptionTable(form, CaptionTable_formGrpProperties());
}
void SetCaptions_formMirror(QWidget* form) {
    ApplyCaptionTable(form, CaptionTable_formMirror());
}
void SetCaptions_formSelectionWindow(QWidget* form) {
    ApplyCaptionTable(form, CaptionTable_formSelectionWindow());
}
void SetCaptions_formSurfaceSimplification(QWidget* form) {
    ApplyCaptionTable(form, CaptionTable_formSurfaceSimplification());
}
void SetCaptions_formTemplate(QWidget* form) {
    ApplyCaptionTable(form, CaptionTable_formTemplate());
}
void SetCaptions_formTip(QWidget* form) {
    ApplyCaptionTable(form, CaptionTable_formTip());
}
void SetCaptions_formTrnsClrPcr(QWidget* form) {
    ApplyCaptionTable(form, CaptionTable_formTrnsClrPcr());
}
void SetCaptions_frmLightMapParameterInput(QWidget* form) {
    ApplyCaptionTable(form, CaptionTable_frmLightMapParameterInput());
}

void SetCaptions_formSplash(QWidget*) {}
