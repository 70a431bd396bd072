/*
 * Finds the disk files behind engine bitmaps, converts between packed colours and palette entries,
 * and lays out and shows bitmap previews. File look-ups pass an engine name through a plain-name
 * check, then match it against a folder listing, so the spelling on disk comes back. Engine text
 * is read into fixed buffers, and a result other than 1 gives an empty string. A preview measures
 * the bitmap, fits it in twips, converts the layout to pixels, then shows the pixels held by the
 * engine.
 */
#include "scene/BitmapHelpers.h"

#include "app/Globals.h"
#include "app/MsgBox.h"
#include "engine/PictureFiles.h"
#include "engine/QorBitmap.h"
#include "engine/QorEntity.h"
#include "math/AppError.h"
#include "math/MathChecks.h"
#include "scene/EngineBitmaps.h"
#include "scene/EntityHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <optional>

namespace {

const QString kPreviewFailure = QStringLiteral("error in 'trwTextures_NodeClick'");

// World files name their bitmaps, so a name must not lead out of the bitmaps folder.
bool IsPlainFileName(const QString& name) {
    // ".." is refused anywhere in the name, so "a..b" fails as well as "../a".
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QStringLiteral(".."));
}

// The stored name of the folder's file called fileName in any case; an exact match wins.
std::optional<QString> FindFile(const QString& folder, const QString& fileName) {
    if (!IsPlainFileName(fileName))
        return std::nullopt;
    // Listing the folder, rather than testing whether the path exists, is what yields the stored
    // spelling. Hidden and system files count too, and sorting by name makes the choice between
    // two case variants repeatable.
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    // This must come before the loop: where a folder holds both "Wall.bmp" and "wall.bmp", the
    // loop alone could return the one not asked for.
    if (files.contains(fileName))
        return fileName;
    for (const QString& f : files)
        if (f.compare(fileName, Qt::CaseInsensitive) == 0)
            return f;
    return std::nullopt;
}

// The bitmap's file in the folder, with the first extension a load opens that names one.
std::optional<QString> FindBitmapFile(const QString& folder, const QString& name) {
    if (!IsPlainFileName(name))
        return std::nullopt;
    // The order of the extension list decides between files that share a base name, because the
    // first hit ends the search.
    for (const char* extension : {QOR_PICTURE_FILE_EXTENSIONS})
        if (auto file = FindFile(folder, name + QLatin1String(extension)))
            return file;
    return std::nullopt;
}

} // namespace

QByteArray BitmapEngineName(int32_t bitmap) {
    // Paths may be longer than the 255 characters of an entity name.
    QByteArray name(4096, '\0');
    if (QOR_entity_get_name(bitmap, name.data(), static_cast<int32_t>(name.size())) != 1)
        return {};
    // The buffer is 4096 bytes long; without this cut the array would keep that size, with zero
    // bytes behind the name, and would not compare equal to the plain name.
    name.truncate(static_cast<qsizetype>(qstrlen(name.constData())));
    return name;
}

QString BitmapFile(int32_t bitmap) {
    QByteArray file(4096, '\0');
    // Handle 0 is answered here without asking the engine.
    if (bitmap == 0 || QOR_bitmap_get_file(bitmap, file.data(), static_cast<int32_t>(file.size())) != 1)
        return QString();
    return QFile::decodeName(file.constData());
}

// Removes at most one extension and keeps the letter case of the rest: "tex/Wall.JPG" gives
// "Wall", and "wall.bmp.jpg" gives "wall.bmp".
QString PictureFileStem(const QString& file) {
    const QString name = QFileInfo(file).fileName();
    for (const char* extension : {QOR_PICTURE_FILE_EXTENSIONS})
        if (name.endsWith(QLatin1String(extension), Qt::CaseInsensitive))
            return name.chopped(static_cast<qsizetype>(qstrlen(extension)));
    return name;
}

QString TextureNameComponent(const QString& name) {
    // lastIndexOf gives -1 for a missing separator, so a name without either kind has cut = -1 and
    // mid(0) returns it whole. With both kinds the later one counts: "a/b\c" gives "c".
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    return name.mid(cut + 1);
}

QString OwnPictureName(int32_t bitmap) {
    QByteArray picture(4096, '\0');
    if (QOR_bitmap_get_picture_name(bitmap, picture.data(), static_cast<int32_t>(picture.size())) != 1)
        return QString();
    const QString name = QString::fromLocal8Bit(picture.constData());
    // Only a name that differs from the last component of the entity name is worth reporting. For
    // the entity "tex/wall_2", a picture name "wall" is returned, while "WALL_2" gives an empty
    // string.
    return name.compare(TextureNameComponent(GetEntityName(bitmap)), Qt::CaseInsensitive) == 0 ? QString()
                                                                                               : name;
}

void ColorToRGB(int32_t colour, ColourTriple& triple) {
    // Shifting the unsigned value keeps a set top bit from spreading into the result. 0x00FF8040
    // splits into red 64, green 128 and blue 255.
    const auto c = static_cast<uint32_t>(colour);
    triple[0] = static_cast<uint8_t>(c & 0xFFu);
    triple[1] = static_cast<uint8_t>((c >> 8) & 0xFFu);
    triple[2] = static_cast<uint8_t>((c >> 16) & 0xFFu);
}

int32_t RgbToPaletteIndex(int32_t colour, int32_t bitmap) {
    ColourTriple rgb{};
    ColorToRGB(colour, rgb);
    const int32_t index = EngineBitmaps::RgbColorToIndex(bitmap, rgb[0], rgb[1], rgb[2]);
    // Callers need to test for -1 only, whatever out-of-range value the engine helper returns.
    return index >= 0 && index <= 255 ? index : -1;
}

int32_t PaletteIndexToRgb(int32_t index, int32_t bitmap) {
    // The range check has to precede the engine call, since a plain cast would wrap 256 to 0 and
    // return the colour of the wrong entry.
    const uint8_t paletteIndex = CByte(index);
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    EngineBitmaps::IndexToRgb(bitmap, paletteIndex, red, green, blue);
    // The inverse of ColorToRGB: red 64, green 128 and blue 255 give 64 + 32768 + 16711680 =
    // 16744512, which is 0x00FF8040.
    return red + 256 * green + 65536 * blue;
}

QString GetBitmapFileName(int32_t bitmap, const QString& bitmapsFolder) {
    const std::optional<QString> file = FindBitmapFile(bitmapsFolder, GetEntityName(bitmap));
    if (!file)
        RaiseRunTimeError(errInvalidArgument);
    // The name as spelt on disk, without its extension.
    return file->left(GetEntityName(bitmap).size());
}

PreviewLayout FitBitmapPreview(double containerWidth, double containerHeight, int32_t bitmapWidth,
                               int32_t bitmapHeight, double twipsPerPixelX, double twipsPerPixelY) {
    // With a 4000 x 3000 frame at 15 twips per pixel the box is 3600 x 2700, or 240 x 180 pixels.
    // A 100 x 50 bitmap fits and gets 1500 x 750 twips; a 400 x 100 one does not and gets 3600 x
    // 900.
    const int32_t cw = CLng(containerWidth * 0.9);
    const int32_t ch = CLng(containerHeight * 0.9);
    const double boxRatio = CheckedDivide(cw, ch);
    const double bitmapRatio = CheckedDivide(bitmapWidth, bitmapHeight);

    int32_t pw = cw;
    int32_t ph = ch;
    if (cw / twipsPerPixelX > bitmapWidth && ch / twipsPerPixelY > bitmapHeight) {
        pw = CLng(bitmapWidth * twipsPerPixelX);
        ph = CLng(bitmapHeight * twipsPerPixelY);
    }

    PreviewLayout layout;
    // The side that meets the box first is taken whole and the other follows from the aspect. A
    // bitmap of zero width has ratio 0 and takes the second branch, which multiplies and so never
    // divides by that ratio.
    if (bitmapRatio > boxRatio) {
        layout.Width = static_cast<float>(pw);
        layout.Height = static_cast<float>(pw / bitmapRatio);
    } else {
        layout.Height = static_cast<float>(ph);
        layout.Width = static_cast<float>(ph * bitmapRatio);
    }
    layout.Left = static_cast<float>(CLng(containerWidth) / 2 - CLng(layout.Width) / 2);
    // Adding 70 before halving gives the 35 twips of downward shift: a 900 high picture in a 3000
    // high frame gets 1535 - 450 = 1085.
    layout.Top = static_cast<float>(CLng(containerHeight + 70) / 2 - CLng(layout.Height) / 2);
    return layout;
}

void ShowBitmapPreview(int32_t bitmap, QLabel& picture, const QWidget& container, QLabel* label) {
    // A twip is 1/1440 inch, so 96 dots per inch give 15 twips per pixel. The layout works in
    // twips while Qt geometry is in pixels, hence the division on the way back.
    const double tppX = 1440.0 / container.logicalDpiX();
    const double tppY = 1440.0 / container.logicalDpiY();
    int32_t w = 0;
    int32_t h = 0;

    picture.setEnabled(false);
    try {
        w = EngineBitmaps::GetWidth(bitmap);
        h = EngineBitmaps::GetHeight(bitmap);
        const PreviewLayout at =
            FitBitmapPreview(container.width() * tppX, container.height() * tppY, w, h, tppX, tppY);
        picture.setGeometry(CLng(at.Left / tppX), CLng(at.Top / tppY), CLng(at.Width / tppX),
                            CLng(at.Height / tppY));
    } catch (const AppError&) {
        // The label keeps its old geometry, as the error comes before setGeometry is entered. The
        // size text below then shows whatever was read so far, with 0 for a size not reached.
        MsgBox(kPreviewFailure, vbInformation);
    }

    if (label)
        label->setText(QStringLiteral("%1 x %2").arg(w).arg(h));

    // The world's own pixels: a file of the bitmap's name may be another picture (one of the same
    // name with another extension) or gone.
    const QImage image = EngineBitmaps::Picture(bitmap);
    if (image.isNull()) {
        picture.clear();
    } else {
        // Qt stretches the pixmap over the whole label without keeping its aspect, so the
        // proportions rest on the geometry set above.
        picture.setScaledContents(true);
        picture.setPixmap(QPixmap::fromImage(image));
    }
    picture.setEnabled(true);
}
