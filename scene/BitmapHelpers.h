#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

class QLabel;
class QWidget;

// Bitmap files, previews and palette colours. A colour is 0x00BBGGRR: red in the lowest byte,
// the top byte ignored. A bitmap's picture is read again from its own file (BitmapFile), never
// from one found by its name: "stone.jpg" and "stone.bmp" of one folder are two pictures.

// Red, green, blue.
using ColourTriple = std::array<uint8_t, 3>;

void ColorToRGB(int32_t colour, ColourTriple& triple);

// The bitmap's palette index of the colour, or -1 when the engine has none in 0 to 255.
int32_t RgbToPaletteIndex(int32_t colour, int32_t bitmap);

// The colour of palette entry index; error 6 outside 0 to 255, before the engine is asked.
int32_t PaletteIndexToRgb(int32_t index, int32_t bitmap);

// The base name of the bitmap's file as spelled on disk, found in bitmapsFolder whatever the
// case of its name: the .bmp file first, else the .jpg, else the .jpeg. Error 5 when none
// exists, and for an engine name that is empty or holds a path separator or "..", since world
// files name it.
QString GetBitmapFileName(int32_t bitmap, const QString& bitmapsFolder);

// The bitmap's engine name as the engine's bytes, whole (not cut at 255 characters), to hand back
// to the engine as a bitmap reference; empty for a handle the engine does not name.
QByteArray BitmapEngineName(int32_t bitmap);
// The path of the file the bitmap's picture was last read from; empty for a picture the engine
// made and for a handle it does not know.
QString BitmapFile(int32_t bitmap);
// A picture file's name without its folder and its picture extension (.bmp, .jpg or .jpeg in any
// letter case), as the engine names its picture; a file without one keeps its whole name.
QString PictureFileStem(const QString& file);
// The last component of an engine name: the text the textures panel shows for it.
QString TextureNameComponent(const QString& name);
// The name of the bitmap's picture as its world file keeps it where a save had to write the
// picture under another file name ("wall" for "wall_2.bmp"); empty when it is its file's name.
QString OwnPictureName(int32_t bitmap);

// Where a preview control goes in its frame, in twips, with its size as single-precision
// numbers: the bitmap at its own pixel size when that fits strictly inside 90 % of the frame,
// else as large as fits there with its aspect kept; centred, 35 twips below the middle.
// Zero heights raise the division errors.
struct PreviewLayout {
    float Left = 0;
    float Top = 0;
    float Width = 0;
    float Height = 0;
};
PreviewLayout FitBitmapPreview(double containerWidth, double containerHeight, int32_t bitmapWidth,
                               int32_t bitmapHeight, double twipsPerPixelX, double twipsPerPixelY);

// Lays out picture in container for the bitmap, writes "<w> x <h>" into label when one is
// given and shows the bitmap's pixels as the world holds them (EngineBitmaps::Picture) scaled to
// the picture, never a file looked up again by its name; a bitmap without pixels clears it. A
// size that cannot be laid out shows a message and goes on.
void ShowBitmapPreview(int32_t bitmap, QLabel& picture, const QWidget& container, QLabel* label);
