/*
 * Drives the model gallery through the real main window: its tree of folders and models, the
 * preview picture, and the menu commands that add, remove and delete. A test lays out files under
 * Models, fills the tree from them, selects a node and, for adding, a group, and then triggers a
 * menu item. Scripted replies must be in place before the trigger, and a node can be selected only
 * once the tree holds it. Results are read back from the disk, from the tree and from the recorded
 * message boxes. The parameterised fixtures add a table of cases to the Gallery fixture.
 */
#include "WorldDocumentFixture.h"
#include "app/InputBox.h"
#include "app/ProgramFolder.h"
#include "mainwindow/ModelGallery.h"
#include "scene/Document.h"
#include "scene/SelectionState.h"
#include "support/SelectionSetup.h"

#include <QAction>
#include <QDirIterator>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <unistd.h>

namespace {

// The tree as text: a node's name, then its children in brackets; "(no node)" for a missing one,
// which no test expects.
std::string Dump(const QTreeWidgetItem* node) {
    if (!node)
        return "(no node)";
    std::string text = node->text(0).toStdString();
    if (node->childCount() == 0)
        return text;
    // Children are separated by single spaces and follow the tree's own order, so a comparison
    // with the text checks sorting as well as content. A folder Cars holding van gives
    // "Cars[van]", while an empty folder reads just like a model.
    text += "[";
    for (int i = 0; i < node->childCount(); ++i)
        text += (i ? " " : "") + Dump(node->child(i));
    return text + "]";
}

// The real main window on a new world, its gallery over a Models folder of the test's own.
class Gallery : public WorldDocumentTest {
protected:
    void SetUp() override {
        // The folder is emptied and made again before the base class sets up, so files left by an
        // earlier run that broke off cannot show up in this test's tree.
        QDir(ModelGallery::GalleryFolder()).removeRecursively();
        QDir().mkpath(ModelGallery::GalleryFolder());
        WorldDocumentTest::SetUp();
        form->tabWorkspace()->setCurrentIndex(4);
        // Stands in for the user at the input box: it records the request and returns whatever the
        // test has put in answer. It captures this, so TearDown has to take it away before the
        // fixture is destroyed.
        SetInputBoxResponder([this](const InputBoxRequest& request) {
            inputs.push_back(request);
            return answer;
        });
    }
    void TearDown() override {
        SetInputBoxResponder(nullptr);
        // Each call changes one half of the selection and passes the other half back as it is, so
        // the two together leave both the type and the entity at 0 for the next test.
        SetTestSelection(0, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), 0);
        WorldDocumentTest::TearDown();
        // A folder a test made read-only goes with the rest.
        for (QDirIterator it(ModelGallery::GalleryFolder(), QDir::Dirs | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            QFile::setPermissions(it.next(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Has to follow the loop above: entries cannot be removed from a folder that lacks write
        // permission, so a folder left read-only would keep its contents.
        QDir(ModelGallery::GalleryFolder()).removeRecursively();
    }

    ModelGallery& G() const { return *form->Gallery(); }
    // Node keys are full paths, so the same string serves to find a file on the disk and its node
    // in the tree.
    static QString Models(const QString& relative) {
        return QDir(ModelGallery::GalleryFolder()).filePath(relative);
    }

    // Files and folders under Models; a trailing "/" makes a folder.
    static void Make(std::initializer_list<const char*> entries) {
        for (const char* entry : entries) {
            const QString path = Models(QString::fromLatin1(entry));
            if (path.endsWith(QLatin1Char('/'))) {
                // A fatal failure here leaves only Make, not the test that called it.
                ASSERT_TRUE(QDir().mkpath(path));
            } else {
                QDir().mkpath(QFileInfo(path).absolutePath());
                // The single byte "x" marks a file as untouched: later tests compare the contents
                // with it to tell whether a command overwrote the file.
                Write(path, "x");
            }
        }
    }

    // Fills the tree again from the disk before turning it into text. To check what a command
    // itself did to the tree, call Dump on the root instead, since the refill would hide a node
    // the command forgot.
    std::string Tree() {
        G().PopulateModelGallery();
        return Dump(G().trwModel()->topLevelItem(0));
    }

    void Select(const QString& key) const {
        QTreeWidgetItem* node = G().NodeOf(key);
        // NodeOf may return null for a key the tree does not hold, and the assertion then returns
        // before that null is used as the current item.
        ASSERT_NE(nullptr, node) << key.toStdString();
        G().trwModel()->setCurrentItem(node);
    }

    void Trigger(const char* item) const { form->MenuItem(QString::fromLatin1(item))->trigger(); }

    void SelectGroup(int32_t group) {
        // The type goes first and the entity second; the second call reads the type back, so it
        // keeps the 1 just set.
        SetTestSelection(1, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), group);
    }

    // Add to Gallery of the group into the folder, answering its questions with the replies.
    void AddToGallery(const char* folder, int32_t group, std::initializer_list<int> replies) {
        // The folder and the group are both selected before the replies are set up, so that only
        // the command's own questions are counted.
        Select(Models(QString::fromLatin1(folder)));
        SelectGroup(group);
        ScopedMsgBoxAnswers answers(replies);
        Trigger("mnuModelGalleryAdd");
        // The number of questions has to match the number of replies. An empty list therefore
        // claims that nothing was asked, and {vbOK} that exactly one question was.
        EXPECT_EQ(replies.size(), answers.Requests().size());
    }

    static double Coordinate(int32_t group, int axis) {
        double p[3] = {};
        QOR_group_get_location(group, &p[0], &p[1], &p[2]);
        return p[axis];
    }

    QString answer;
    std::vector<InputBoxRequest> inputs;
};

TEST_F(Gallery, TreeShowsSubFoldersFirstThenModelsAndLeavesOutBitmapsAndOtherFiles) {
    Make({"tree.plomex", "tree.jpg", "Rock.wld", "notes.txt", "Cars/van.wld", "Cars/bitmaps/paint.wld",
          "bitmaps/wood.wld", "BITMAPS/", "zoo/", "apple.WLD", ".orvane-save-Ab12Cd/half.wld"});
    // Folders come first and then models, each sorted without regard to case: apple, Rock, tree.
    // Extensions are matched the same way, so apple.WLD counts as a model. Both spellings of the
    // bitmaps folder are left out, and so are the picture, the text file and the folder whose name
    // starts with a dot.
    EXPECT_EQ("MODELS[Cars[van] zoo apple Rock tree]", Tree());

    const QTreeWidgetItem* root = G().trwModel()->topLevelItem(0);
    EXPECT_EQ(ModelGallery::GalleryFolder(), ModelGallery::KeyOf(root));
    EXPECT_EQ(ModelGallery::NodeKind::Root, ModelGallery::KindOf(root));
    QTreeWidgetItem* cars = G().NodeOf(Models(QStringLiteral("Cars")));
    ASSERT_NE(nullptr, cars);
    EXPECT_EQ(QStringLiteral("Folder"), ModelGallery::ImageOf(cars));
    EXPECT_EQ(QStringLiteral("Gallery"),
              ModelGallery::ImageOf(G().NodeOf(Models(QStringLiteral("Cars/van.wld")))));
    // The picture follows the node's expanded state, so opening and closing the same node has to
    // switch it there and back.
    cars->setExpanded(true);
    EXPECT_EQ(QStringLiteral("FolderOpen"), ModelGallery::ImageOf(cars));
    cars->setExpanded(false);
    EXPECT_EQ(QStringLiteral("Folder"), ModelGallery::ImageOf(cars));
}

TEST_F(Gallery, ClickingAModelShowsItsPreviewOrTheNoPreviewPicture) {
    Make({"Props/crate.wld", "Props/barrel.wld"});
    QImage picture(128, 128, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(Models(QStringLiteral("Props/crate.jpg")), "JPG"));
    G().PopulateModelGallery();
    // Items inside a closed folder have no rectangle in the view, so the clicks below would have
    // nowhere to land.
    G().trwModel()->expandAll();
    QTreeWidget* tree = G().trwModel();
    const auto click = [&](const char* key) {
        QTreeWidgetItem* node = G().NodeOf(Models(QString::fromLatin1(key)));
        // The rectangle is in viewport coordinates, so the item must be scrolled into view before
        // its centre is worked out and clicked.
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    };

    click("Props/crate.wld");
    const QImage shown = G().picModelPreview()->pixmap().toImage();
    ASSERT_EQ(QSize(128, 128), shown.size());
    // JPEG is lossy: blue within a few steps.
    const QRgb centre = shown.pixel(64, 64);
    EXPECT_LT(qRed(centre) + qGreen(centre), 16);
    EXPECT_GT(qBlue(centre), 240);

    click("Props/barrel.wld");
    EXPECT_EQ(G().picNoPreview()->pixmap().toImage(), G().picModelPreview()->pixmap().toImage());

    click("Props");
    EXPECT_TRUE(G().picModelPreview()->pixmap().isNull());
}

struct MenuCase {
    const char* name;
    const char* key; // "" for the root
    // Whether each of the four menu items is expected to be visible for this kind of node.
    bool add, addFolder, deleteFolder, remove;
};

void PrintTo(const MenuCase& c, std::ostream* os) {
    *os << c.name;
}

// Gallery is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class GalleryMenu : public Gallery, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(GalleryMenu, RightClickOffersTheCommandsOfTheNodeKind) {
    Make({"Props/crate.wld"});
    G().PopulateModelGallery();
    G().trwModel()->expandAll();
    // An empty key stands for the root, whose node has the gallery folder itself as its key.
    const QString key =
        *GetParam().key ? Models(QString::fromLatin1(GetParam().key)) : ModelGallery::GalleryFolder();
    QTreeWidget* tree = G().trwModel();
    const QPoint at = tree->visualItemRect(G().NodeOf(key)).center();
    // Press and release are sent separately, as a real right click would arrive. The calls return
    // with the menu still up, which lets its items be checked below; the test then closes it
    // itself.
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(tree->viewport(), Qt::RightButton, {}, at);

    QMenu* menu = form->Menu(QStringLiteral("mnuModelGallery"));
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(GetParam().add, form->MenuItem(QStringLiteral("mnuModelGalleryAdd"))->isVisible());
    EXPECT_EQ(GetParam().addFolder, form->MenuItem(QStringLiteral("mnuModelGalleryAddFolder"))->isVisible());
    EXPECT_EQ(GetParam().deleteFolder,
              form->MenuItem(QStringLiteral("mnuModelGalleryDeleteFolder"))->isVisible());
    EXPECT_EQ(GetParam().remove, form->MenuItem(QStringLiteral("mnuModelGalleryRemove"))->isVisible());
    menu->close();
}

INSTANTIATE_TEST_SUITE_P(Nodes, GalleryMenu,
                         ::testing::Values(MenuCase{"Root", "", false, true, false, false},
                                           MenuCase{"Folder", "Props", true, true, true, false},
                                           MenuCase{"Model", "Props/crate.wld", false, false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Gallery, AddToGalleryWritesTheModelAtTheOriginAndItsPreviewAndPutsTheGroupBack) {
    Make({"Props/"});
    const int32_t crate = AddTexturedGroup("crate", MakePicture(QStringLiteral("wood"), Qt::red), 30);
    // Taken before the command, which writes the model centred on the origin and must leave the
    // scene's own group where it stood.
    const double before[3] = {Coordinate(crate, 0), Coordinate(crate, 1), Coordinate(crate, 2)};
    // Marks the world as changed, so that the check on Unsaved further down can tell whether
    // writing the model wrongly cleared that state.
    Edit();
    G().PopulateModelGallery();
    Select(Models(QStringLiteral("Props")));
    SelectGroup(crate);

    // No replies are given because no question is expected: the folder holds no crate yet.
    ScopedMsgBoxAnswers answers;
    Trigger("mnuModelGalleryAdd");

    EXPECT_TRUE(answers.Requests().empty());
    const QString model = Models(QStringLiteral("Props/crate.plomex"));
    ASSERT_TRUE(QFileInfo(model).isFile());
    QImageReader preview(Models(QStringLiteral("Props/crate.jpg")));
    EXPECT_EQ(QByteArray("jpeg"), preview.format());
    EXPECT_EQ(QSize(128, 128), preview.size());
    EXPECT_FALSE(QDir(Models(QStringLiteral("Props/bitmaps"))).isEmpty());
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(before[axis], Coordinate(crate, axis), 1e-9) << axis;
    // A model is no save of the user's world.
    EXPECT_TRUE(Unsaved());
    // The tree is not filled again by the test, so the new node, its selection and its preview all
    // have to come from the command.
    EXPECT_EQ(model, ModelGallery::KeyOf(G().trwModel()->currentItem()));
    EXPECT_FALSE(G().picModelPreview()->pixmap().isNull());

    // The model holds the group, centred on the origin, with its texture.
    const int32_t added =
        QOR_engine_add_world(QFile::encodeName(model).constData(), "",
                             QFile::encodeName(Models(QStringLiteral("Props/bitmaps"))).constData(), nullptr);
    // Handle 0 means nothing was loaded, and the checks below would then be made on no group at
    // all.
    ASSERT_NE(0, added);
    EXPECT_EQ(1, QOR_group_get_number_of_polygons(added));
    EXPECT_EQ(4, TextureWidth(added));
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(0.0, Coordinate(added, axis), 1e-9) << axis;
}

// Gives the removal the signature that the arrange pointers of the case tables need.
bool RemoveFolder(const QString& folder) {
    return QDir(folder).removeRecursively();
}

// The system's administrator writes into any folder, so the case is made only for another user.
bool MakeReadOnly(const QString& folder) {
    // Read and execute permission stay, so the folder can still be entered and its files looked
    // up; only making entries in it is refused.
    return geteuid() != 0 && QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
}

// A gallery folder that takes no file (gone since the tree was read, or not writable) refuses the
// model with the folder's reason in the interface language under the message, which by itself
// would blame the colour depth.
struct UnwrittenFolderCase {
    const char* name;
    bool (*arrange)(const QString& folder); // false where this system cannot make the case
    const char* english;
    const char* german;
};

void PrintTo(const UnwrittenFolderCase& c, std::ostream* os) {
    *os << c.name;
}

class UnwrittenFolder : public Gallery, public ::testing::WithParamInterface<UnwrittenFolderCase> {};

TEST_P(UnwrittenFolder, AddToGallerySaysWhyAndWritesNothing) {
    // The tree is read and the node selected while the folder is still sound. The arrange step
    // comes after that, so the command meets a folder that changed behind the tree's back.
    Make({"Props/"});
    SelectGroup(AddTexturedGroup("crate", MakePicture(QStringLiteral("wood"), Qt::red), 0));
    G().PopulateModelGallery();
    const QString folder = Models(QStringLiteral("Props"));
    Select(folder);
    if (!GetParam().arrange(folder))
        GTEST_SKIP() << "this system cannot make the case";
    // An assertion that fails inside a helper only leaves the helper; this wrapper ends the test
    // as well, rather than letting it compare against texts that were not installed.
    ASSERT_NO_FATAL_FAILURE(InstallGerman());

    // 409 selects the English texts and 407 the German ones. The command runs once in each, on the
    // same folder, which is possible because a refusal leaves nothing behind.
    for (const int32_t language : {409, 407}) {
        SCOPED_TRACE(language);
        SetAppLCID(language);
        ScopedMsgBoxAnswers answers;
        Trigger("mnuModelGalleryAdd");

        ASSERT_EQ(1u, answers.Requests().size());
        const QString native = QDir::toNativeSeparators(folder);
        // For FolderGone in English this is entry 65, a line break, and then "The folder cannot be
        // written:", the path and "there is no such file or folder". Path and reason go into one
        // arg call, which fills both places in a single pass, so a percent sign in the path cannot
        // be taken for a placeholder.
        EXPECT_EQ(gStr[65] + QLatin1Char('\n') +
                      (language == 407 ? QStringLiteral("In den Ordner kann nicht geschrieben werden: %1: %2")
                                             .arg(native, QString::fromUtf8(GetParam().german))
                                       : QStringLiteral("The folder cannot be written: %1: %2")
                                             .arg(native, QString::fromUtf8(GetParam().english))),
                  answers.Requests()[0].prompt);
        EXPECT_EQ(vbInformation, answers.Requests()[0].style);
        EXPECT_FALSE(QFileInfo::exists(Models(QStringLiteral("Props/crate.plomex"))));
        EXPECT_FALSE(QFileInfo::exists(Models(QStringLiteral("Props/crate.jpg"))));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, UnwrittenFolder,
    ::testing::Values(UnwrittenFolderCase{"FolderGone", &RemoveFolder, "there is no such file or folder",
                                          "die Datei oder der Ordner ist nicht vorhanden"},
                      UnwrittenFolderCase{"FolderNotWritable", &MakeReadOnly, "access is denied",
                                          "der Zugriff wird verweigert"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Gallery, AddToGalleryReplacesAModelOfTheSameNameOnlyWhenConfirmed) {
    Make({"Props/crate.plomex", "Props/crate.jpg"});
    const int32_t crate = AddTexturedGroup("crate", MakePicture(QStringLiteral("wood"), Qt::red), 0);
    G().PopulateModelGallery();
    SelectGroup(crate);

    // Cancel has to come first: it expects both files to hold "x" still, which would no longer be
    // so after OK had replaced them.
    for (const int reply : {vbCancel, vbOK}) {
        Select(Models(QStringLiteral("Props")));
        ScopedMsgBoxAnswers answers({reply});
        Trigger("mnuModelGalleryAdd");
        ASSERT_EQ(1u, answers.Requests().size());
        EXPECT_EQ(gStr[64], answers.Requests()[0].prompt);
        EXPECT_EQ(vbOKCancel | vbCritical, answers.Requests()[0].style);
        const bool replaced = reply == vbOK;
        // The model and its preview are replaced together or not at all. After Cancel both still
        // read "x", and after OK neither does.
        EXPECT_EQ(replaced, Contents(Models(QStringLiteral("Props/crate.plomex"))) != "x") << reply;
        EXPECT_EQ(replaced, Contents(Models(QStringLiteral("Props/crate.jpg"))) != "x") << reply;
    }
}

// Models of one folder that show the same picture keep a file each: replacing one model with its
// picture changed never changes what the other shows.
TEST_F(Gallery, ModelsOfTheSamePictureKeepTheirOwnWhenOneIsReplaced) {
    Make({"Props/"});
    const QString wood = MakePicture(QStringLiteral("wood"), Qt::red);
    const int32_t crate = AddTexturedGroup("crate", wood, 0);
    const int32_t barrel = AddTexturedGroup("barrel", wood, 20);
    G().PopulateModelGallery();
    // The colour a model's picture shows, read from the gallery's files.
    const auto shown = [&](const char* model) {
        // Loads the written model back through the engine, so the colour comes from the files in
        // the folder and not from the bitmap still in the scene.
        const int32_t added = QOR_engine_add_world(
            QFile::encodeName(Models(QStringLiteral("Props/") + QString::fromLatin1(model))).constData(), "",
            QFile::encodeName(Models(QStringLiteral("Props/bitmaps"))).constData(), nullptr);
        const int32_t bitmap = QOR_polygon_get_bitmap_handle(QOR_group_get_first_polygon(added));
        uint8_t r = 0, g = 0, b = 0;
        const uint8_t* pixels = QOR_bitmap_get_memory(bitmap);
        // The bitmap's pixels are indexes into a palette, so the first one is turned into a
        // colour. The null check comes first and keeps pixels[0] from being read when there is no
        // memory.
        EXPECT_TRUE(pixels && QOR_bitmap_index_to_rgb(bitmap, pixels[0], &r, &g, &b) == 1) << model;
        return QColor(r, g, b);
    };
    AddToGallery("Props", crate, {});
    AddToGallery("Props", barrel, {});
    const int32_t bitmap = QOR_polygon_get_bitmap_handle(QOR_group_get_first_polygon(barrel));
    // Changes the palette entry of the first pixel, the same pixel that shown reads, from red to
    // blue. Barrel is then added again and asks once, because barrel.plomex exists by now.
    ASSERT_EQ(1, QOR_bitmap_set_palette_color(bitmap, QOR_bitmap_get_memory(bitmap)[0], 0, 0, 255));
    AddToGallery("Props", barrel, {vbOK});

    // Crate was not added again, so it has to stay red. If both models shared one texture file,
    // replacing barrel would have turned it blue.
    EXPECT_EQ(QColor(Qt::red), shown("crate.plomex"));
    EXPECT_EQ(QColor(Qt::blue), shown("barrel.plomex"));
}

// Add to Gallery refuses, and writes nothing anywhere, without a single group or when the group's
// name would not stay a file of the chosen folder.
struct RefusalCase {
    const char* name;
    const char* group; // nullptr: nothing selected
    bool safeName;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class AddToGalleryRefusal : public Gallery, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(AddToGalleryRefusal, ShowsWhyAndWritesNothing) {
    // Two levels deep on purpose: from Props/Inner the name "../../escape" leads to Models itself,
    // where the search for written files below would find it.
    Make({"Props/Inner/"});
    // Tests the pointer and not the text: nullptr leaves nothing selected, while "" still makes
    // and selects a group whose name is empty.
    if (GetParam().group)
        SelectGroup(AddTexturedGroup(GetParam().group, MakePicture(QStringLiteral("wood"), Qt::red), 0));
    G().PopulateModelGallery();
    Select(Models(QStringLiteral("Props/Inner")));
    ASSERT_NO_FATAL_FAILURE(InstallGerman());
    // Listed after the German texts are installed, so whatever that step puts into the program
    // folder does not count as written by the command.
    const QStringList before =
        QDir(TestEnvironment::ProgramFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    // Said in the interface language.
    for (const int32_t language : {409, 407}) {
        SCOPED_TRACE(language);
        SetAppLCID(language);
        ScopedMsgBoxAnswers answers;
        Trigger("mnuModelGalleryAdd");

        ASSERT_EQ(1u, answers.Requests().size());
        // With no group the message is a table entry; for a bad name it is a text of its own,
        // compared here word for word in both languages.
        if (!GetParam().group)
            EXPECT_EQ(gStr[63], answers.Requests()[0].prompt);
        else
            EXPECT_EQ(QString::fromUtf8(language == 407
                                            ? "Ein Modell mit diesem Namen ist leider nicht möglich!"
                                            : "Sorry, cannot have a model with this name!"),
                      answers.Requests()[0].prompt);
        EXPECT_EQ(vbInformation, answers.Requests()[0].style);
    }
    EXPECT_EQ(before,
              QDir(TestEnvironment::ProgramFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot));
    QStringList written;
    // Looks for files only, hidden ones included and at every depth. The folders Props and Inner
    // were made by the test and do not count.
    for (QDirIterator it(ModelGallery::GalleryFolder(), QDir::Files | QDir::Hidden,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        written << it.next();
    EXPECT_TRUE(written.isEmpty()) << written.join(QLatin1Char(' ')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, AddToGalleryRefusal,
                         ::testing::Values(RefusalCase{"NothingSelected", nullptr, true},
                                           RefusalCase{"UpTwoFolders", "../../escape", false},
                                           RefusalCase{"ParentFolderItself", "..", false},
                                           RefusalCase{"IntoASubFolder", "a/b", false},
                                           RefusalCase{"BackslashSeparator", "..\\escape", false},
                                           RefusalCase{"EmptyName", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Gallery, AddToGalleryWhoseSaveFailsLeavesNoPreviewBehind) {
    Make({"Props/"});
    // A plain file where the model's bitmaps folder must go makes the save fail.
    Write(Models(QStringLiteral("Props/bitmaps")), "x");
    SelectGroup(AddTexturedGroup("crate", MakePicture(QStringLiteral("wood"), Qt::red), 0));
    G().PopulateModelGallery();
    Select(Models(QStringLiteral("Props")));

    ScopedMsgBoxAnswers answers;
    Trigger("mnuModelGalleryAdd");

    ASSERT_EQ(1u, answers.Requests().size());
    EXPECT_EQ(vbOKOnly | vbCritical, answers.Requests()[0].style);
    // Neither file may be left: a preview without its model would be a stray picture in the
    // folder.
    EXPECT_FALSE(QFileInfo::exists(Models(QStringLiteral("Props/crate.plomex"))));
    EXPECT_FALSE(QFileInfo::exists(Models(QStringLiteral("Props/crate.jpg"))));
}

struct FolderCase {
    const char* name;
    const char* typed;
    int message; // message-table entry shown, 0 for none
    bool created;
};

void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.name;
}

class AddFolder : public Gallery, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(AddFolder, MakesTheFolderUnderTheSelectedOneOrRefusesTheName) {
    Make({"Cars/"});
    G().PopulateModelGallery();
    Select(Models(QStringLiteral("Cars")));
    // What the input box will return; the empty text stands for a cancelled box.
    answer = QString::fromLatin1(GetParam().typed);
    const QStringList outside =
        QDir(TestEnvironment::ProgramFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    ScopedMsgBoxAnswers answers;
    Trigger("mnuModelGalleryAddFolder");

    ASSERT_EQ(1u, inputs.size());
    EXPECT_EQ(gStr[66], inputs[0].prompt);
    EXPECT_EQ(QString(), inputs[0].defaultText);
    // An empty or accepted name must show no box at all, and a refused one exactly one.
    if (GetParam().message) {
        ASSERT_EQ(1u, answers.Requests().size());
        EXPECT_EQ(gStr[GetParam().message], answers.Requests()[0].prompt);
    } else {
        EXPECT_TRUE(answers.Requests().empty());
    }
    const QString target = Models(QStringLiteral("Cars/") + answer);
    if (GetParam().created) {
        EXPECT_TRUE(QFileInfo(target).isDir());
        // Has to be checked before Tree runs below, because that fills the tree again and the
        // selection the command made may not survive it.
        EXPECT_EQ(target, ModelGallery::KeyOf(G().trwModel()->currentItem()));
    }
    // For Trucks the text is "MODELS[Cars[Trucks]]" and for the other cases "MODELS[Cars]". As
    // Tree reads the disk again, a folder made in spite of a refusal would show up here.
    EXPECT_EQ("MODELS[Cars" + std::string(GetParam().created ? "[" + answer.toStdString() + "]" : "") + "]",
              Tree());
    EXPECT_EQ(outside,
              QDir(TestEnvironment::ProgramFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot));
    EXPECT_FALSE(QFileInfo::exists(QDir(TestEnvironment::ProgramFolder()).filePath(QStringLiteral("out"))));
}

// "Bitmaps" is refused although its case differs from the usual folder name: the tree leaves such
// folders out, so it could never be shown. The names with dots or a slash would lead to a place
// other than directly under Cars.
INSTANTIATE_TEST_SUITE_P(Names, AddFolder,
                         ::testing::Values(FolderCase{"NewName", "Trucks", 0, true},
                                           FolderCase{"Cancelled", "", 0, false},
                                           FolderCase{"TexturesFolder", "Bitmaps", 67, false},
                                           FolderCase{"UpOutOfTheGallery", "../../out", 67, false},
                                           FolderCase{"ParentFolder", "..", 67, false},
                                           FolderCase{"NestedPath", "a/b", 67, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Gallery, AddFolderWithTheNameOfAnExistingFolderSaysSo) {
    Make({"Cars/Old/"});
    G().PopulateModelGallery();
    Select(Models(QStringLiteral("Cars")));
    answer = QStringLiteral("Old");
    ScopedMsgBoxAnswers answers;
    Trigger("mnuModelGalleryAddFolder");
    ASSERT_EQ(1u, answers.Requests().size());
    // The name itself is allowed but taken, which has its own message, entry 68 rather than 67.
    EXPECT_EQ(gStr[68], answers.Requests()[0].prompt);
}

// A folder the system does not make is said, with the system's reason in the interface language,
// and the tree stays as it was.
struct UnmadeFolderCase {
    const char* name;
    const char* selected; // "" for the root
    // Makes the system refuse the folder "Trucks" under the selected one; false where this system
    // cannot make the case.
    bool (*arrange)(const QString& selected);
    const char* english;
    const char* german;
};

void PrintTo(const UnmadeFolderCase& c, std::ostream* os) {
    *os << c.name;
}

bool PutFileOfThatName(const QString& folder) {
    QFile file(QDir(folder).filePath(QStringLiteral("Trucks")));
    // True only when the byte was really written. The file is closed as the function returns, and
    // a plain file of that name is enough to keep a folder from being made there.
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

class UnmadeFolder : public Gallery, public ::testing::WithParamInterface<UnmadeFolderCase> {};

TEST_P(UnmadeFolder, SaysWhyInTheInterfaceLanguage) {
    Make({"Cars/van.wld"});
    G().PopulateModelGallery();
    const QString selected = *GetParam().selected ? Models(QString::fromLatin1(GetParam().selected))
                                                  : ModelGallery::GalleryFolder();
    Select(selected);
    // Comes after the selection, since a folder already gone when the tree was filled would have
    // no node to select.
    if (!GetParam().arrange(selected))
        GTEST_SKIP() << "this system cannot make the case";
    ASSERT_NO_FATAL_FAILURE(InstallGerman());
    const QString target = QDir::toNativeSeparators(QDir(selected).filePath(QStringLiteral("Trucks")));
    answer = QStringLiteral("Trucks");

    for (const int32_t language : {409, 407}) {
        SCOPED_TRACE(language);
        SetAppLCID(language);
        // Uses Dump and not Tree: reading the disk again would show the folder that was removed or
        // changed, not whether the command left the tree alone.
        const std::string before = Dump(G().trwModel()->topLevelItem(0));
        ScopedMsgBoxAnswers answers;
        Trigger("mnuModelGalleryAddFolder");

        ASSERT_EQ(1u, answers.Requests().size());
        const QString expected = language == 407
                                     ? QStringLiteral("Der Ordner kann nicht angelegt werden: %1: %2")
                                           .arg(target, QString::fromUtf8(GetParam().german))
                                     : QStringLiteral("The folder cannot be made: %1: %2")
                                           .arg(target, QString::fromUtf8(GetParam().english));
        EXPECT_EQ(expected, answers.Requests()[0].prompt);
        EXPECT_EQ(vbOKOnly | vbExclamation, answers.Requests()[0].style);
        EXPECT_EQ(before, Dump(G().trwModel()->topLevelItem(0)));
        // Asks for a folder and not for mere existence, because in the case FileOfThatName a plain
        // file called Trucks is there all along.
        EXPECT_FALSE(QFileInfo(QDir::fromNativeSeparators(target)).isDir());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, UnmadeFolder,
    ::testing::Values(UnmadeFolderCase{"GalleryFolderGone", "", &RemoveFolder,
                                       "there is no such file or folder",
                                       "die Datei oder der Ordner ist nicht vorhanden"},
                      UnmadeFolderCase{"FileOfThatName", "Cars", &PutFileOfThatName,
                                       "there is a file or folder of that name already",
                                       "es gibt bereits eine Datei oder einen Ordner dieses Namens"},
                      UnmadeFolderCase{"FolderNotWritable", "Cars", &MakeReadOnly, "access is denied",
                                       "der Zugriff wird verweigert"}),
    [](const auto& info) { return std::string(info.param.name); });

// The program folder the build makes holds the gallery's folder, as the one a user runs from must:
// the gallery can then make its first folder and add a model to it.
TEST(ShippedGallery, TheProgramFolderTheBuildMakesHoldsTheModelsFolder) {
    // Looks beside the running program and uses no fixture, since the Gallery fixture makes a
    // Models folder itself and could hide a missing one.
    const QFileInfo models(QDir(ExecutableFolder()).filePath(QStringLiteral("Models")));
    EXPECT_TRUE(models.isDir()) << models.filePath().toStdString();
    EXPECT_TRUE(models.isWritable()) << models.filePath().toStdString();
}

TEST_F(Gallery, DeleteFolderRemovesTheBranchButNeverWhatALinkPointsTo) {
    Make({"Cars/a/van.wld", "Cars/a/van.jpg", "Cars/a/bitmaps/paint.bmp", "Cars/b/bus.plomex",
          "Cars/b/bitmaps/", "Keep/rock.wld"});
    // Shared textures elsewhere, linked into the branch as a folder and as a file.
    const QString shared = Path(QStringLiteral("shared"));
    QDir().mkpath(shared);
    Write(QDir(shared).filePath(QStringLiteral("stone.bmp")), "x");
    // Following this link while deleting would empty the shared folder, so the command must remove
    // the link itself and go no further.
    ASSERT_TRUE(QFile::link(shared, Models(QStringLiteral("Cars/a/linked"))));
    ASSERT_TRUE(QFile::link(QDir(shared).filePath(QStringLiteral("stone.bmp")),
                            Models(QStringLiteral("Cars/b/stone.bmp"))));
    G().PopulateModelGallery();

    {
        // The inner block ends these replies before the second set is made, so the two runs each
        // have a recorder of their own.
        Select(Models(QStringLiteral("Cars")));
        ScopedMsgBoxAnswers answers({vbCancel});
        Trigger("mnuModelGalleryDeleteFolder");
        ASSERT_EQ(1u, answers.Requests().size());
        EXPECT_EQ(gStr[69], answers.Requests()[0].prompt);
        EXPECT_TRUE(QFileInfo::exists(Models(QStringLiteral("Cars/a/van.wld"))));
    }
    Select(Models(QStringLiteral("Cars")));
    ScopedMsgBoxAnswers answers({vbOK});
    Trigger("mnuModelGalleryDeleteFolder");

    EXPECT_FALSE(QFileInfo::exists(Models(QStringLiteral("Cars"))));
    EXPECT_EQ("MODELS[Keep[rock]]", Tree());
    // The branch and both links are gone by now, yet the file they led to has to be there still.
    EXPECT_TRUE(QFileInfo(QDir(shared).filePath(QStringLiteral("stone.bmp"))).isFile());
}

// The saves of models added to a folder keep the list of the files they wrote in its bitmaps
// folder: Delete Folder takes it away with the models, and the branch goes whole.
TEST_F(Gallery, DeleteFolderRemovesAFolderModelsWereAddedTo) {
    Make({"Props/"});
    const int32_t crate = AddTexturedGroup("crate", MakePicture(QStringLiteral("wood"), Qt::red), 30);
    G().PopulateModelGallery();
    Select(Models(QStringLiteral("Props")));
    SelectGroup(crate);
    {
        // The folder is filled by the command itself and not by Make, so that it holds everything
        // a real save leaves behind. That includes files the test does not know by name.
        ScopedMsgBoxAnswers answers;
        Trigger("mnuModelGalleryAdd");
        ASSERT_TRUE(answers.Requests().empty());
    }
    ASSERT_TRUE(QFileInfo(Models(QStringLiteral("Props/crate.plomex"))).isFile());
    Select(Models(QStringLiteral("Props")));
    ScopedMsgBoxAnswers answers({vbOK});
    Trigger("mnuModelGalleryDeleteFolder");

    // One leftover file in bitmaps would be enough to keep Props on the disk.
    EXPECT_FALSE(QFileInfo::exists(Models(QStringLiteral("Props"))));
    EXPECT_EQ("MODELS", Tree());
}

// Remove from Gallery leaves the textures of the folder's bitmaps folder, and so do the models added
// to that folder after it: another model (or a copy of the one removed kept elsewhere) may show them.
TEST_F(Gallery, TexturesOfARemovedModelStayThroughLaterAdds) {
    Make({"Props/"});
    const int32_t crate = AddTexturedGroup("crate", MakePicture(QStringLiteral("wood"), Qt::red), 0);
    const int32_t barrel = AddTexturedGroup("barrel", MakePicture(QStringLiteral("slate"), Qt::blue), 20);
    G().PopulateModelGallery();
    AddToGallery("Props", crate, {});
    const QString wood = Models(QStringLiteral("Props/bitmaps/wood.bmp"));
    const QByteArray written = Contents(wood);
    // Makes sure there is something to compare: without it, two empty reads at the end could pass
    // for an unchanged file.
    ASSERT_FALSE(written.isEmpty());
    {
        Select(Models(QStringLiteral("Props/crate.plomex")));
        ScopedMsgBoxAnswers answers({vbOK});
        Trigger("mnuModelGalleryRemove");
    }
    ASSERT_FALSE(QFileInfo::exists(Models(QStringLiteral("Props/crate.plomex"))));

    AddToGallery("Props", barrel, {});
    // Adding and replacing are both tried, since either might tidy up files in bitmaps that no
    // model added by it uses. The wood texture belongs to a model already removed and has to
    // outlast both.
    AddToGallery("Props", barrel, {vbOK}); // replacing the model of its name
    EXPECT_EQ(written, Contents(wood));
    EXPECT_TRUE(QFileInfo(Models(QStringLiteral("Props/bitmaps/slate.bmp"))).isFile());
}

TEST_F(Gallery, RemoveFromGalleryDeletesTheModelAndItsPreviewOnlyWhenConfirmed) {
    Make({"Props/crate.plomex", "Props/crate.jpg", "Props/bitmaps/wood.bmp", "Props/barrel.wld"});
    G().PopulateModelGallery();
    // Cancel goes first, and the second pass checks it: Select needs the node to be there still,
    // and the command has to ask again.
    for (const int reply : {vbCancel, vbOK}) {
        Select(Models(QStringLiteral("Props/crate.plomex")));
        ScopedMsgBoxAnswers answers({reply});
        Trigger("mnuModelGalleryRemove");
        ASSERT_EQ(1u, answers.Requests().size());
        EXPECT_EQ(gStr[70], answers.Requests()[0].prompt);
        EXPECT_EQ(vbOKCancel | vbCritical, answers.Requests()[0].style);
    }
    EXPECT_FALSE(QFileInfo::exists(Models(QStringLiteral("Props/crate.plomex"))));
    EXPECT_FALSE(QFileInfo::exists(Models(QStringLiteral("Props/crate.jpg"))));
    // The texture stays although crate is gone, since other models in the folder may use it.
    EXPECT_TRUE(QFileInfo::exists(Models(QStringLiteral("Props/bitmaps/wood.bmp"))));
    // Dump reads the tree as the command left it, so the node must have been taken out without a
    // refill by the test.
    EXPECT_EQ("MODELS[Props[barrel]]", Dump(G().trwModel()->topLevelItem(0)));
    EXPECT_TRUE(G().picModelPreview()->pixmap().isNull());
}

} // namespace
