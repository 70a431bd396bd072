#include "app/LocaleResources.h"
#include "tests/textures/TexturesFixture.h"
#include "textures/BitmapFileDialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QStringList>

namespace {

using PictureDialog = TexturesTest;

// The dialog offers, in the interface language, every picture file the engine's load opens, a
// ".jpeg" too.
TEST_F(PictureDialog, OffersEveryPictureFileTheEngineOpensInTheInterfaceLanguage) {
    ASSERT_NO_FATAL_FAILURE(InstallGerman());
    const struct {
        int32_t language;
        const char* filter;
    } cases[] = {
        {409, "All Supported files|*.bmp;*.jpg;*.jpeg|Bitmaps|*.bmp|JPEG Images|*.jpg;*.jpeg"},
        {407, "Alle unterstützten Dateien|*.bmp;*.jpg;*.jpeg|Bitmaps|*.bmp|JPEG-Bilder|*.jpg;*.jpeg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        SetAppLCID(c.language);
        dialogs.clear();
        AnswerDialogs({QString()});
        EXPECT_EQ(QString(), GetOpenedBitmapFile(nullptr, false));
        ASSERT_EQ(1u, dialogs.size());
        EXPECT_EQ(QString::fromUtf8(c.filter), dialogs[0].filter);
    }

    // Each kind of file the first choice offers is one the engine loads.
    const QStringList all = dialogs[0].filter.split(QLatin1Char('|'))[1].split(QLatin1Char(';'));
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("art"))));
    // Each of its own name: the engine names a picture by its path without the extension.
    for (const QString& pattern : all) {
        SCOPED_TRACE(pattern.toStdString());
        const QString file = Path(QStringLiteral("art/pic-") + pattern.mid(2) + pattern.mid(1));
        QImage image(8, 4, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(file, pattern.endsWith(QLatin1String("bmp")) ? "BMP" : "JPEG"));
        ASSERT_TRUE(QRegularExpression::fromWildcard(pattern).match(QFileInfo(file).fileName()).hasMatch());
        const int32_t bitmap = QOR_bitmap_load(QFile::encodeName(file).constData(), -1);
        ASSERT_NE(0, bitmap);
        EXPECT_EQ(8, QOR_bitmap_get_width(bitmap));
    }
    EXPECT_TRUE(messages.empty());
}

} // namespace
