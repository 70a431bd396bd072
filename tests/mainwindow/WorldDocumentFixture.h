#pragma once

#include "app/ErrorHandling.h"
#include "app/FileDialog.h"
#include "app/LanguageComponent.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/ProgramStarter.h"
#include "app/SettingsStore.h"
#include "engine/Qor.h"
#include "mainwindow/Form1.h"
#include "mainwindow/MostRecentUsedFiles.h"
#include "mainwindow/WorldDocument.h"
#include "mainwindow/WorldSave.h"
#include "panels/KeyedTree.h"
#include "panels/trwCamTrackBK.h"
#include "panels/trwGroupView.h"
#include "panels/trwLight.h"
#include "scene/Document.h"
#include "support/GermanComponent.h"
#include "support/TestEnvironment.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

// What a save writes: the world file and every file of its bitmaps folder, by name.
struct SavedWorld {
    QByteArray world;
    std::map<QString, QByteArray> bitmaps;
    bool operator==(const SavedWorld&) const = default;
};

inline void PrintTo(const SavedWorld& saved, std::ostream* os) {
    *os << saved.world.size() << " bytes, bitmaps:";
    for (const auto& [name, bytes] : saved.bitmaps)
        *os << " " << name.toStdString();
}

// The real main window on a new world, with its file dialogs and message boxes answered by the
// test. Worlds are built through the engine the way the editor's commands would, and the scene
// trees are clicked and renamed as the user does.
class WorldDocumentTest : public ::testing::Test {
protected:
    static constexpr int kGroupsTab = 0;
    static constexpr int kCamerasTab = 2;
    static constexpr int kLightsTab = 5;

    void SetUp() override {
        TestEnvironment::ResetForMainWindow();
        SetErrorWindowRunner([this] { ++reports; });
        SetFileDialogResponder([this](const FileDialogRequest& request) {
            dialogs.push_back(request);
            if (paths.empty())
                return QString();
            const QString path = paths.front();
            paths.pop_front();
            return path;
        });
        QFile::remove(QDir(TestEnvironment::ProgramFolder()).filePath(QStringLiteral("Hold.wld")));
        form = std::make_unique<Form1>();
        form->SetCommandLine(QString());
        form->Show();
        ASSERT_TRUE(form->WorldLoaded());
    }
    void TearDown() override {
        if (UndoRedoStack())
            UndoRedoStack()->SetSaveMarker();
        form->close();
        form.reset();
        SetFileDialogResponder(nullptr);
        SetErrorWindowRunner(nullptr);
        SetStartProgramAction(nullptr);
        if (german) {
            SetAppLCID(409);
            QDir(LanguageComponent::Folder()).removeRecursively();
            GetAllSupportedLanguages();
        }
        EXPECT_EQ(0, reports);
    }

    // The next answers of the file dialog, in order; "" stands for Cancel.
    void AnswerDialogs(std::initializer_list<QString> answers) { paths.assign(answers); }

    QString Path(const QString& relative) const { return QDir(dir.path()).filePath(relative); }

    // A 4 x 4 picture of one colour, as a texture file would be.
    QString MakePicture(const QString& name, const QColor& colour) const {
        QDir().mkpath(Path(QStringLiteral("art")));
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(colour);
        const QString file = Path(QStringLiteral("art/") + name + QStringLiteral(".bmp"));
        EXPECT_TRUE(image.save(file, "BMP"));
        return file;
    }

    // A group of one textured square under the root group, at x.
    int32_t AddTexturedGroup(const char* name, const QString& picture, double x) const {
        const int32_t group = QOR_group_create(name);
        QOR_group_set_father_group(group, Doc().RootGroup);
        const int32_t bitmap = QOR_bitmap_load(QFile::encodeName(picture).constData(), -1);
        EXPECT_NE(0, bitmap);
        const int32_t polygon = QOR_polygon_create();
        QOR_polygon_set_group(polygon, group);
        const double corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (const auto& c : corners) {
            const double rec[6] = {x + c[0] * 10, c[1] * 10, 0, c[0], c[1], 0};
            QOR_polygon_add_point(polygon, rec);
        }
        QOR_polygon_set_bitmap_fill(polygon, bitmap);
        return group;
    }

    // One change since the last save, as any edit pushes; every push refreshes the caption.
    void Edit() const {
        UndoRedoStack()->Push(std::make_shared<ActionUndoRedo>(ActionCode{}));
        SetCaption(*form);
    }

    static bool Unsaved() { return UndoRedoStack()->SaveRequired(); }

    static std::string Name(int32_t handle) {
        char buffer[255] = {};
        QOR_entity_get_name(handle, buffer, static_cast<int32_t>(sizeof buffer));
        return buffer;
    }

    static int32_t Group(const char* name) { return QOR_group_get_using_name(name); }

    // A scene tree node's key, as "Group" and the handle.
    static QString Key(const char* prefix, int32_t handle) {
        return QLatin1String(prefix) + QString::number(handle);
    }

    // The tab of the tree shown, and the node scrolled into view.
    void Reveal(KeyedTree& tree, QTreeWidgetItem* node) const {
        const int tab = &tree == trwGroupView::Instance()    ? kGroupsTab
                        : &tree == trwCamTrackBK::Instance() ? kCamerasTab
                                                             : kLightsTab;
        form->tabWorkspace()->setCurrentIndex(tab);
        for (QTreeWidgetItem* up = node->parent(); up; up = up->parent())
            up->setExpanded(true);
        tree.scrollToItem(node);
        QApplication::processEvents();
    }
    QPoint At(KeyedTree& tree, const QString& key) const {
        QTreeWidgetItem* node = tree.Node(key);
        Reveal(tree, node);
        return tree.visualItemRect(node).center();
    }
    // A click with the mouse on the node's text.
    void Click(KeyedTree& tree, const QString& key, Qt::MouseButton button = Qt::LeftButton) const {
        QTest::mouseClick(tree.viewport(), button, Qt::NoModifier, At(tree, key));
    }
    // F2 on the tree with key's node selected, then the typed label confirmed with Enter.
    void Rename(KeyedTree& tree, const QString& key, const QString& text) const {
        QTreeWidgetItem* node = tree.Node(key);
        Reveal(tree, node);
        tree.setCurrentItem(node);
        QTest::keyClick(&tree, Qt::Key_F2);
        auto* editor = tree.viewport()->findChild<QLineEdit*>();
        ASSERT_NE(nullptr, editor) << "F2 opened no label editor on " << key.toStdString();
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }

    // The width of the first polygon's bitmap in the group, 0 when it has none.
    static int32_t TextureWidth(int32_t group) {
        return QOR_bitmap_get_width(QOR_polygon_get_bitmap_handle(QOR_group_get_first_polygon(group)));
    }

    static QByteArray Contents(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static void Write(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QString Title(const char* separator, const QString& file) const {
        return gAppTitle + QString::fromLatin1(separator) + file;
    }

    // The world as the user's Save would write it, saved into a fresh folder at every look.
    SavedWorld Saved() {
        const QString folder = Path(QStringLiteral("save%1").arg(++saves));
        EXPECT_TRUE(QDir().mkpath(folder));
        const QString file = QDir(folder).filePath(QStringLiteral("world.wld"));
        EXPECT_TRUE(QorEngineSave(*form, file, Doc().RootGroup, WorldSaveFlags, SaveMarking::KeepUnsaved));
        SavedWorld saved{Contents(file), {}};
        for (QDirIterator it(QDir(folder).filePath(QStringLiteral("bitmaps")), QDir::Files); it.hasNext();) {
            const QString path = it.next();
            saved.bitmaps[QFileInfo(path).fileName()] = Contents(path);
        }
        return saved;
    }

#ifdef ORVANE_GERMAN_COMPONENT
    // The shipped German component beside the program, listed among the languages; the language
    // and the folder go back as they were when the test ends. Only the test programs that switch
    // languages are built with the component's path.
    void InstallGerman() {
        german = true;
        ASSERT_NO_FATAL_FAILURE(InstallGermanComponent());
        GetAllSupportedLanguages();
    }
#endif

    QTemporaryDir dir;
    std::unique_ptr<Form1> form;
    std::deque<QString> paths;
    std::vector<FileDialogRequest> dialogs;
    int reports = 0;
    int saves = 0;
    // Whether the test installed the German component, for TearDown to take it away.
    bool german = false;
};
