// The main window and every window the editor opens from it, walked in English and then in German
// at 1,280 x 800: in German no text of theirs is left in English, and in both languages every
// caption is whole.
#include "WorldDocumentFixture.h"
#include "app/LocaleResources.h"
#include "app/StringTable.h"
#include "app/formError.h"
#include "app/frmPrefrences.h"
#include "entities/DetachPols.h"
#include "entities/Grouping.h"
#include "entities/TrackLaying.h"
#include "mainwindow/WorldSave.h"
#include "mainwindow/formTemplate.h"
#include "modelling/formBend.h"
#include "modelling/formDisplace.h"
#include "modelling/formDuplicate.h"
#include "panels/WorkspacePanel.h"
#include "panels/formAtmsEffect.h"
#include "panels/formCamChaseParams.h"
#include "panels/formGrpProperties.h"
#include "panels/frmLightMapParameterInput.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "selection/SelectionDispatcher.h"
#include "selection/formSelectionWindow.h"
#include "support/SelectionSetup.h"
#include "textures/TexturesPanel.h"
#include "textures/formAnimation.h"
#include "textures/formTrnsClrPcr.h"
#include "textures/formTrnsClrPcrWindow.h"
#include "textures/frmTextureMapping.h"
#include "transform/formAlign.h"
#include "transform/formMirror.h"
#include "transform/frmTransformParameters.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// A text a window shows, and where.
struct Shown {
    std::string where;
    QString text;
};

// The words of a text that could tell a language: runs of three or more letters, in lower case.
QSet<QString> Words(const QString& text) {
    QSet<QString> words;
    static const QRegularExpression kLetters(QStringLiteral("\\p{L}{3,}"));
    auto it = kLetters.globalMatch(QString(text).remove(QLatin1Char('&')));
    while (it.hasNext())
        words.insert(it.next().captured().toLower());
    return words;
}

std::string Where(const QObject* o) {
    std::string path;
    for (const QObject* p = o; p; p = p->parent()) {
        const QString name =
            p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName();
        path = name.toStdString() + (path.empty() ? "" : "/" + path);
    }
    return path;
}

// Every text of top and of everything in it that a user can read: captions, titles, tool tips,
// list entries, menu items; with shownOnly, of the controls shown now (and the menus). Texts that
// name things of the world (names), addresses and the language list (each language by its own
// name) are left out.
void Collect(QWidget* top, bool shownOnly, const QSet<QString>& names, std::vector<Shown>& out) {
    static const QRegularExpression kAddress(QStringLiteral("^(https?://|[^ ]+@[^ ]+$)"));
    const auto add = [&](const QObject* o, const QString& text, const char* what) {
        const QString t = text.trimmed();
        if (!t.isEmpty() && !names.contains(t) && !kAddress.match(t).hasMatch())
            out.push_back({Where(o) + " " + what, t});
    };
    const auto addAction = [&](const QAction* a) {
        if (a->isSeparator())
            return;
        add(a, a->text(), "text");
        if (a->toolTip() != a->text() && a->toolTip() != QString(a->text()).remove(QLatin1Char('&')))
            add(a, a->toolTip(), "tip");
    };
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    widgets.prepend(top);
    for (QWidget* w : widgets) {
        if (w->objectName() == QLatin1String("cmbLang"))
            continue;
        const bool menu = qobject_cast<QMenu*>(w) != nullptr;
        if (shownOnly && !menu && !w->isVisible())
            continue;
        if (w->isWindow())
            add(w, w->windowTitle(), "title");
        add(w, w->toolTip(), "tip");
        add(w, w->statusTip(), "status tip");
        for (const QAction* a : w->actions())
            addAction(a);
        if (auto* menu = qobject_cast<QMenu*>(w))
            add(menu, menu->title(), "menu");
        if (auto* label = qobject_cast<QLabel*>(w))
            add(label, label->text(), "label");
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            add(button, button->text(), "button");
        if (auto* frame = qobject_cast<QGroupBox*>(w))
            add(frame, frame->title(), "frame");
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i) {
                add(tabs, tabs->tabText(i), "tab");
                add(tabs, tabs->tabToolTip(i), "tab tip");
            }
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < combo->count(); ++i)
                add(combo, combo->itemText(i), "entry");
            add(combo, combo->placeholderText(), "placeholder");
        }
        if (auto* list = qobject_cast<QListWidget*>(w))
            for (int i = 0; i < list->count(); ++i)
                add(list, list->item(i)->text(), "entry");
        if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            for (int c = 0; c < tree->columnCount(); ++c)
                if (!tree->isHeaderHidden())
                    add(tree, tree->headerItem()->text(c), "header");
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                for (int c = 0; c < tree->columnCount(); ++c)
                    add(tree, (*it)->text(c), "node");
        }
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            add(edit, edit->text(), "text");
            add(edit, edit->placeholderText(), "placeholder");
        }
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
            add(spin, spin->specialValueText(), "special value");
        if (auto* spin = qobject_cast<QSpinBox*>(w)) {
            add(spin, spin->prefix(), "prefix");
            add(spin, spin->suffix(), "suffix");
        }
        if (auto* spin = qobject_cast<QDoubleSpinBox*>(w)) {
            add(spin, spin->prefix(), "prefix");
            add(spin, spin->suffix(), "suffix");
        }
    }
}

// Whether every control of top that is shown shows its text whole: labels, buttons and frames
// at least as wide as their texts need, lists without a cut-off entry, tool bars without
// buttons hidden in their overflow, and a window wide enough for its title. A path into the
// world's folder (a bitmap's name) is measured as if that folder had a short name: its length
// is the temporary folder's, not the window's.
void CheckFits(QWidget* top, bool dialog, const QString& worldFolder, std::vector<std::string>& problems) {
    const auto fail = [&](const QWidget* w, const std::string& why) {
        problems.push_back(Where(w) + ": " + why);
    };
    if (dialog) {
        QFont bold = QApplication::font();
        bold.setBold(true);
        // Room for the title and the window's three title-bar buttons.
        const int needed = QFontMetrics(bold).horizontalAdvance(top->windowTitle()) + 3 * 24 + 24;
        if (!top->windowTitle().isEmpty() && top->width() < needed)
            fail(top, "title \"" + top->windowTitle().toStdString() + "\" wider than the window (" +
                          std::to_string(top->width()) + " < " + std::to_string(needed) + ")");
        // Smaller than its layout asks for, the window lays its controls over each other.
        if (const QLayout* layout = top->layout()) {
            const QSize least = layout->totalMinimumSize();
            if (top->width() < least.width() || top->height() < least.height())
                fail(top, "smaller than its controls need (" + std::to_string(top->width()) + "x" +
                              std::to_string(top->height()) + " < " + std::to_string(least.width()) + "x" +
                              std::to_string(least.height()) + ")");
        }
    }
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (!w->isVisibleTo(top) || w->window() != top)
            continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (!label->wordWrap() && !label->text().isEmpty() && label->pixmap().isNull() &&
                label->width() < label->sizeHint().width())
                fail(label, "label \"" + label->text().toStdString() + "\" cut off (" +
                                std::to_string(label->width()) + " < " +
                                std::to_string(label->sizeHint().width()) + ")");
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            const bool textShown = !qobject_cast<QToolButton*>(w) ||
                                   static_cast<QToolButton*>(w)->toolButtonStyle() != Qt::ToolButtonIconOnly;
            // A push button's text inside its frame; a check box or an option its indicator too.
            const int needed = qobject_cast<QPushButton*>(w)
                                   ? button->fontMetrics().horizontalAdvance(
                                         QString(button->text()).remove(QLatin1Char('&'))) +
                                         8
                                   : button->sizeHint().width();
            if (textShown && !button->text().isEmpty() && button->width() < needed)
                fail(button, "button \"" + button->text().toStdString() + "\" cut off (" +
                                 std::to_string(button->width()) + " < " + std::to_string(needed) + ")");
        } else if (auto* frame = qobject_cast<QGroupBox*>(w)) {
            const int title = frame->fontMetrics().horizontalAdvance(frame->title()) + 16;
            if (!frame->title().isEmpty() && frame->width() < title)
                fail(frame, "frame title \"" + frame->title().toStdString() + "\" cut off");
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            const QString shown =
                QString(combo->currentText()).replace(worldFolder, QStringLiteral("/tmp/w"));
            const int text = combo->fontMetrics().horizontalAdvance(shown) + 24;
            if (combo->width() < text)
                fail(combo, "choice \"" + combo->currentText().toStdString() + "\" cut off");
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            if (list->horizontalScrollBar()->maximum() > 0)
                fail(list, "entries wider than the list");
            // A short list of fixed height shows all of its entries.
            if (list->minimumHeight() == list->maximumHeight() && list->verticalScrollBar()->maximum() > 0)
                fail(list, "entries taller than the list");
        } else if (auto* bar = qobject_cast<QToolBar*>(w)) {
            const auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
            if (more && more->isVisible())
                fail(bar, "buttons hidden in the overflow");
        }
    }
}

// Lets the layouts answer each other's requests.
void Settle() {
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
}

class Form1Windows : public WorldDocumentTest {
protected:
    void SetUp() override {
        WorldDocumentTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(InstallGerman());
        // The shipped templates, by their names.
        QDir().mkpath(formTemplate::TemplatesFolder());
        for (const char* name : {"Empty Room.wld", "Ground Plane.wld"})
            Write(QDir(formTemplate::TemplatesFolder()).filePath(QString::fromLatin1(name)), "x");
        SetMsgBoxResponder([this](const MsgBoxRequest& r) {
            messages.push_back(r);
            return static_cast<int>(vbOK);
        });
        form->resize(1280, 770);
        Settle();
    }
    void TearDown() override {
        SetMsgBoxResponder(nullptr);
        formTrnsClrPcr::SetResponder(nullptr);
        frmTextureMapping::Instance().Unload();
        SetTestSelection(0, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), 0);
        Sel().SetSelectedPolygons({});
        WorldDocumentTest::TearDown();
        QDir(formTemplate::TemplatesFolder()).removeRecursively();
    }

    void ChooseLanguage(int32_t id) {
        frmPrefrences preferences(*form, form.get());
        auto* list = preferences.findChild<QComboBox*>(QStringLiteral("cmbLang"));
        const auto it = std::find(SupportedLCIDs.begin(), SupportedLCIDs.end(), id);
        ASSERT_NE(it, SupportedLCIDs.end());
        list->setCurrentIndex(static_cast<int>(it - SupportedLCIDs.begin()));
        preferences.cmdApply_Click();
        ASSERT_EQ(id, APP_LCID);
    }

    // A world of one textured group with its polygons, a camera, a light and a track, read from
    // its file as the user opens one; the group and its polygons selected.
    void MakeWorld() {
        UndoRedoStack()->SetSaveMarker();
        NewWorld(*form, true);
        group = AddTexturedGroup("kiste", MakePicture(QStringLiteral("holz"), Qt::red), 0);
        AddTexturedGroup("brett", MakePicture(QStringLiteral("stein"), Qt::blue), 20);
        const int32_t cam = QOR_camera_create("kamera1");
        QOR_camera_set_save_flag(cam, 1);
        const double at[3] = {0, 0, 50};
        QOR_light_set_save_flag(QOR_light_create("lampe1", at), 1);
        const double points[6] = {0, 0, 0, 100, 0, 0};
        QOR_track_set_save_flag(QOR_track_create("weg1", 0, points, 2), 1);
        const QString file = Path(QStringLiteral("welt.wld"));
        ASSERT_TRUE(QorEngineSave(*form, file, Doc().RootGroup, WorldSaveFlags));
        ASSERT_TRUE(LoadWorld(*form, file));
        group = Group("kiste");
        ASSERT_NE(0, group);
        SelectGroup();
    }
    void SelectGroup() const {
        Sel().Select(EntityGroup, group);
        RecordSelectionChange();
        std::vector<int32_t> polygons;
        for (int32_t p = QOR_group_get_first_polygon(group); p != 0; p = QOR_group_get_next_polygon(group, p))
            polygons.push_back(p);
        Sel().SetSelectedPolygons(polygons);
    }
    void Select(int32_t kind, int32_t handle) const {
        Sel().Select(kind, handle);
        RecordSelectionChange();
    }

    // The names of the world's things, which a window shows as the user gave them.
    static QSet<QString> Names() {
        QSet<QString> names;
        const auto name = [](int32_t h) { return QString::fromStdString(Name(h)); };
        for (int32_t g = QOR_group_get_first_group(); g; g = QOR_group_get_next(g))
            names.insert(name(g));
        for (int32_t b = QOR_bitmap_get_first_bitmap(); b; b = QOR_bitmap_get_next(b))
            names.insert(QFileInfo(name(b)).fileName());
        for (int32_t b = QOR_bitmap_get_first_bitmap(); b; b = QOR_bitmap_get_next(b))
            names.insert(name(b));
        for (const char* n : {"kamera1", "lampe1", "weg1", "holz", "stein"})
            names.insert(QString::fromLatin1(n));
        return names;
    }

    // Opens a window as the editor does, and hands every window that comes up to look.
    void Open(const std::function<void()>& open, const std::function<void(QWidget&)>& look) {
        std::set<QWidget*> before;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                before.insert(w);
        bool busy = false;
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (busy)
                return;
            if (QWidget* modal = QApplication::activeModalWidget()) {
                busy = true;
                Settle();
                look(*modal);
                modal->close();
                busy = false;
            }
        });
        watch.start();
        open();
        Settle();
        watch.stop();
        // Windows that stay open beside the main window.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !before.count(w) && !qobject_cast<QMenu*>(w)) {
                Settle();
                look(*w);
                w->close();
            }
        Settle();
    }

    // Every window the editor opens, each handed to look once it is up.
    void WalkWindows(const std::function<void(QWidget&)>& look) {
        QWidget* owner = form.get();
        using F = std::function<void()>;
        const std::vector<std::pair<const char*, F>> openers = {
            {"tip", [this] { form->MenuItem(QStringLiteral("mnuHelpSubMnu_3"))->trigger(); }},
            {"about", [this] { form->MenuItem(QStringLiteral("mnuHelpSubMnu_5"))->trigger(); }},
            {"preferences", [this] { form->MenuItem(QStringLiteral("mnuPreference"))->trigger(); }},
            {"selection", [owner] { formSelectionWindow::ShowModal(owner); }},
            {"fog", [owner] { formAtmsEffect::ShowModal(owner); }},
            {"duplicate", [owner] { formDuplicate::ShowModal(owner); }},
            {"mirror", [owner] { formMirror::ShowModal(owner); }},
            {"displace", [owner] { formDisplace::ShowModal(owner); }},
            {"bend", [owner] { formBend::ShowModal(owner); }},
            {"align", [this, owner] { formAlign::ShowModal(owner, EntityGroup, group); }},
            {"move", [owner] { frmTransformParameters::ShowModal(owner, 0, gStr[19]); }},
            {"rotate", [owner] { frmTransformParameters::ShowModal(owner, 1, gStr[20]); }},
            {"scale", [owner] { frmTransformParameters::ShowModal(owner, 2, gStr[21]); }},
            {"group properties", [owner] { formGrpProperties::ShowModal(owner); }},
            {"chase", [owner] { formCamChaseParams::ShowModal(owner); }},
            // Its button is usable only on the Edit Group tab.
            {"simplification",
             [this] {
                 form->tabWorkspace()->setCurrentIndex(1);
                 CurrentWorkspacePanel()->cmdReducePols->click();
             }},
            {"light maps", [owner] { frmLightMapParameterInput::ShowModal(owner); }},
            {"animation", [owner] { formAnimation::ShowModal(owner, 0); }},
            {"new track", [] { CreateNewTrack(); }},
            {"texture map editor", [owner] { frmTextureMapping::Instance().Open(owner); }},
            {"transparent colour", [owner] { formTrnsClrPcr::Instance().ShowModal(owner); }},
            {"error",
             [owner] {
                 formError window(owner);
                 window.exec();
             }},
            {"templates", [this] { formTemplate::ShowModal(*form); }},
            // The one-line question boxes: the new group's name, with and without a title.
            {"detach", [] { DetachSelPols(); }},
            {"group", [] { mnuGroup_Click(); }},
        };
        formTrnsClrPcr::SetResponder([&](formTrnsClrPcrWindow& w) {
            Settle();
            look(w);
            w.cmdCancel->click();
        });
        for (const auto& [name, open] : openers) {
            SCOPED_TRACE(name);
            SelectGroup();
            Open(open, look);
        }
        formTrnsClrPcr::SetResponder(nullptr);
    }

    // The main window in each of its panels' states, handed to look.
    void WalkMainWindow(const std::function<void(QWidget&)>& look) {
        WorkspacePanel& panel = *CurrentWorkspacePanel();
        QTabWidget& tabs = *form->tabWorkspace();
        SelectGroup();
        for (int tab = 0; tab < tabs.count(); ++tab) {
            tabs.setCurrentIndex(tab);
            Settle();
            look(*form);
        }
        tabs.setCurrentIndex(1);
        for (const int mode : {3, 4, 5}) {
            panel.ChooseEntry(*panel.cmbObj, gStr[static_cast<size_t>(mode)]);
            for (const int sub : {6, 10}) {
                if (mode == 4)
                    panel.ChooseEntry(*panel.cmbObjEditGeom, gStr[static_cast<size_t>(sub)]);
                Settle();
                look(*form);
            }
        }
        // Each kind's frame on its own tab: cameras and tracks on the third, lights on the last.
        struct Entity {
            int32_t kind, handle, tab;
        };
        for (const Entity& e : {Entity{EntityCamera, QOR_camera_get_using_name("kamera1"), 2},
                                Entity{EntityTrack, QOR_track_get_using_name("weg1"), 2},
                                Entity{EntityLight, QOR_light_get_using_name("lampe1"), 5}}) {
            tabs.setCurrentIndex(e.tab);
            Select(e.kind, e.handle);
            Settle();
            look(*form);
        }
        tabs.setCurrentIndex(0);
    }

    int32_t group = 0;
    std::vector<MsgBoxRequest> messages;
};

} // namespace

TEST_F(Form1Windows, NoEnglishIsLeftInAnyWindowInGerman) {
    MakeWorld();
    const QSet<QString> names = Names();
    // The English words: those of the built-in texts and those the windows show in English.
    QSet<QString> english;
    for (const StringResource& r : BuiltInStringTable())
        english.unite(Words(QString::fromUtf8(r.text.data(), static_cast<qsizetype>(r.text.size()))));
    std::vector<Shown> shown;
    const auto collect = [&](QWidget& w) { Collect(&w, &w == form.get(), names, shown); };
    WalkMainWindow(collect);
    WalkWindows(collect);
    for (const Shown& s : shown)
        english.unite(Words(s.text));

    ChooseLanguage(407);
    MakeWorld();
    messages.clear();
    // Words German shares with English, and names that are the same in both: the world's and
    // its folder's.
    QSet<QString> german;
    const LanguageComponent component(407);
    for (const StringResource& r : BuiltInStringTable())
        german.unite(Words(component.GetResourceString(r.id)));
    for (const char* same : {"orvane", "kestrom", "bmp", "jpg", "jpeg", "wld", "plomex", "qor", "txt", "chm",
                             "log", "zul", "tipofday"})
        german.insert(QString::fromLatin1(same));
    for (const QString& name : names)
        german.unite(Words(name));
    german.unite(Words(dir.path()));
    german.unite(Words(QStringLiteral("welt")));
    shown.clear();
    WalkMainWindow(collect);
    WalkWindows(collect);
    for (const MsgBoxRequest& m : messages)
        shown.push_back({"message box", m.prompt + QLatin1Char(' ') + m.title});
    ASSERT_GT(shown.size(), 300u);
    std::set<std::string> left;
    for (const Shown& s : shown) {
        const QSet<QString> words = Words(s.text);
        for (const QString& w : words)
            if (english.contains(w) && !german.contains(w)) {
                left.insert(s.where + ": \"" + s.text.toStdString() + "\"");
                break;
            }
    }
    for (const std::string& l : left)
        ADD_FAILURE() << "English in German: " << l;
}

TEST_F(Form1Windows, EveryCaptionIsWholeAt1280By800InEnglishAndGerman) {
    for (const int32_t language : {409, 407}) {
        SCOPED_TRACE(language);
        ChooseLanguage(language);
        MakeWorld();
        std::vector<std::string> problems;
        const auto check = [&](QWidget& w) { CheckFits(&w, &w != form.get(), dir.path(), problems); };
        WalkMainWindow(check);
        WalkWindows(check);
        const std::set<std::string> unique(problems.begin(), problems.end());
        for (const std::string& p : unique)
            ADD_FAILURE() << p;
    }
}
