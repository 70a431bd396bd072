/*
 * Checks the pictures that ButtonPictures supplies for tool buttons and workspace tabs. Two tests
 * walk the key table, asking for an icon per key and rendering it, to show that it is really drawn
 * and differs from the others; they skip when Qt cannot read SVG. The remaining tests draw no SVG
 * picture: they cover unknown keys, the mapping from key to picture name, and the choice between
 * icons and captions for a whole tool bar.
 */
#include "mainwindow/ButtonPictures.h"

#include <QAction>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QSet>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// Qt finds its image formats through plug-ins at run time, so a successful build does not prove
// that SVG can be drawn.
bool SvgSupported() {
    return QImageReader::supportedImageFormats().contains("svg");
}

// The picture drawn at size logical pixels and device pixel ratio ratio has the physical size
// that ratio asks for and is neither empty nor one flat colour.
void ExpectDrawn(const QIcon& icon, int size, double ratio, const std::string& name) {
    const QImage image =
        icon.pixmap(QSize(size, size), ratio).toImage().convertToFormat(QImage::Format_ARGB32);
    // A fatal failure here returns from this helper only; the calling loop goes on to the next
    // scale or key.
    ASSERT_FALSE(image.isNull()) << name;
    // Size 24 at ratio 2.0 must give 48 physical pixels a side, and size 16 must give 32.
    const int physical = static_cast<int>(size * ratio);
    EXPECT_EQ(QSize(physical, physical), image.size()) << name << " at " << ratio;
    int opaque = 0;
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            opaque += qAlpha(image.pixel(x, y)) > 128;
            colours.insert(image.pixel(x, y));
        }
    // The division is integral: a 24 by 24 image has 576 pixels, a tenth is 57, so at least 58
    // must be more than half opaque.
    EXPECT_GT(opaque, image.width() * image.height() / 10) << name << " at " << ratio;
    // Transparent background and one flat fill already make two colours, so a third is needed,
    // from shading or smoothed edges.
    EXPECT_GT(colours.size(), 2) << name << " at " << ratio;
}

const char* const kButtonKeys[] = {"New",
                                   "Open",
                                   "Save",
                                   "Selection List",
                                   "Select",
                                   "Move",
                                   "Rotate",
                                   "Scale",
                                   "Pan",
                                   "Revolve",
                                   "Zoom Camera",
                                   "Move Camera",
                                   "Roll Camera",
                                   "Align",
                                   "Atmosphere",
                                   "Duplicate",
                                   "Mirror",
                                   "Displace",
                                   "Bend",
                                   "Grid",
                                   "Grid Snap",
                                   "Zoom Extents",
                                   "Zoom Extents All",
                                   "Min/Max Toggle",
                                   "Center Obj In View",
                                   "Wireframe",
                                   "3D Card Toggle",
                                   "Projection"};

const char* const kTabs[] = {"groups", "edit-group", "cameras", "textures", "gallery", "lights"};

} // namespace

TEST(ButtonPictures, EveryButtonAndTabPictureIsDrawnAtSingleAndDoubleScale) {
    if (!SvgSupported())
        GTEST_SKIP() << "Qt's SVG image plug-in (Debian package libqt6svg6) is not installed";
    for (const char* key : kButtonKeys) {
        const QIcon icon = ButtonPictures::ToolButton(QString::fromLatin1(key));
        ASSERT_FALSE(icon.isNull()) << key;
        ExpectDrawn(icon, 24, 1.0, key);
        ExpectDrawn(icon, 24, 2.0, key);
    }
    for (const char* tab : kTabs) {
        const QIcon icon = ButtonPictures::WorkspaceTab(QString::fromLatin1(tab));
        ASSERT_FALSE(icon.isNull()) << tab;
        ExpectDrawn(icon, 16, 1.0, tab);
        ExpectDrawn(icon, 16, 2.0, tab);
    }
}

// Images are compared by their pixels at one size and ratio, so two keys leading to the same
// drawing fail even though their icons are separate objects.
TEST(ButtonPictures, EveryPictureIsItsOwn) {
    if (!SvgSupported())
        GTEST_SKIP() << "Qt's SVG image plug-in (Debian package libqt6svg6) is not installed";
    // Two buttons sharing one drawing would be told apart by nothing but their tool tips.
    std::vector<std::pair<QString, QImage>> drawn;
    for (const char* key : kButtonKeys)
        drawn.emplace_back(
            QString::fromLatin1(key),
            ButtonPictures::ToolButton(QString::fromLatin1(key)).pixmap(QSize(24, 24), 1.0).toImage());
    // Starting j after i compares each pair once and no picture with itself; the 28 keys give 378
    // comparisons.
    for (size_t i = 0; i < drawn.size(); ++i)
        for (size_t j = i + 1; j < drawn.size(); ++j)
            EXPECT_NE(drawn[i].second, drawn[j].second)
                << drawn[i].first.toStdString() << " and " << drawn[j].first.toStdString();
}

// A null icon lets a caller detect the missing picture with isNull, which an icon of blank pixels
// would hide.
TEST(ButtonPictures, UnknownPictureIsNullNotBlank) {
    EXPECT_TRUE(ButtonPictures::ToolButton(QStringLiteral("No Such Button")).isNull());
    EXPECT_TRUE(ButtonPictures::WorkspaceTab(QStringLiteral("no-such-tab")).isNull());
}

TEST(ButtonPictures, KeysNameTheirPictures) {
    // The expected names are lower case, with a hyphen for a space or slash. The last case shows
    // that outer spaces vanish and a double space yields a single hyphen.
    const std::pair<const char*, const char*> cases[] = {
        {"New", "new"},
        {"Zoom Extents All", "zoom-extents-all"},
        {"Min/Max Toggle", "min-max-toggle"},
        {"3D Card Toggle", "3d-card-toggle"},
        {" Grid  Snap ", "grid-snap"},
    };
    for (const auto& [key, name] : cases)
        EXPECT_EQ(QString::fromLatin1(name), ButtonPictures::NameOfKey(QString::fromLatin1(key))) << key;
}

TEST(ButtonPictures, BarLackingAnyPictureShowsCaptions) {
    QToolBar bar;
    QAction* first = bar.addAction(QStringLiteral("Grid"));
    QAction* second = bar.addAction(QStringLiteral("Grid Snap"));
    // A plain filled pixmap stands for any picture, so this test runs without the SVG plug-in.
    QPixmap drawn(16, 16);
    drawn.fill(Qt::red);
    first->setIcon(QIcon(drawn));
    second->setIcon(QIcon(drawn));
    ButtonPictures::ShowPicturesOrCaptions(bar);
    EXPECT_EQ(Qt::ToolButtonIconOnly, bar.toolButtonStyle());

    // A picture that could not be drawn leaves the button its caption rather than a blank face.
    second->setIcon(QIcon());
    // The style belongs to the bar, so one null icon turns both buttons to captions. It is worked
    // out by this call, hence the second call after the icon changes.
    ButtonPictures::ShowPicturesOrCaptions(bar);
    EXPECT_EQ(Qt::ToolButtonTextOnly, bar.toolButtonStyle());
}
