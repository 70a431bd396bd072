#pragma once

#include "kestrom/picture_files.h"
#include "pictures/JpegCodec.h"
#include "pictures/PictureFault.h"
#include "world/BitmapStore.h"

#include <QImage>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace kestrom {

// Reading BMP and JPEG pictures into palette pixels, and writing them back.
class BitmapFiles {
public:
    static constexpr int32_t kMaxSide = 16384;
    static constexpr int64_t kMaxPixels = 64ll * 1024 * 1024;

    // JPEG pictures written by the engine.
    static constexpr int kJpegQuality = 90;

    // The extensions of the picture files a load opens, in the order it looks for them.
    static constexpr std::array kExtensions = std::to_array<const char*>({QOR_PICTURE_FILE_EXTENSIONS});

    // Decodes a BMP or JPEG picture held in memory. Palette pictures keep their palette and
    // indices exactly; true-colour pictures are quantised. Null (and `error` set, and `fault`
    // when given) for anything else, a picture whose file ends before the picture does or one
    // larger than the limits above.
    static std::shared_ptr<BitmapPixels> Decode(const uint8_t* data, size_t size, std::string& error,
                                                PictureFault* fault = nullptr);
    static std::shared_ptr<BitmapPixels> ReadFile(const QString& path, std::string& error,
                                                  PictureFault* fault = nullptr);
    // The same pictures as true colour, unquantised. `source` names the picture in the log's
    // lines about corrupt data that was decoded all the same.
    static bool DecodeRgb(const uint8_t* data, size_t size, Rgb24& picture, std::string& error,
                          PictureFault* fault = nullptr, const QString& source = QString());
    // The picture file for a bitmap reference: the path itself when it names a file, else the
    // reference with ".bmp", then ".jpg", then ".jpeg" (the extension matched without regard to
    // case). Empty when none exists.
    static QString FindFile(const QString& reference);
    // Why FindFile found nothing for the reference: no file of that name (NoFile), or one that is
    // not looked for as a picture, another kind of file or a folder (NotAPicture).
    static std::string WhyNotFound(const QString& reference, PictureFault& fault);
    // The engine name of a picture file: its path without the extension, where it has one a load
    // reads (".bmp", ".jpg", ".jpeg" in any letter case); a file without one ("wall", "wall.v2"),
    // which a load opens by its content, is named by its whole path.
    static std::string EngineName(const QString& reference);
    // Whether the path ends in an extension a load reads (kExtensions, in any letter case).
    static bool HasPictureExtension(const QString& path);
    // Whether the two paths name one file: one path spelt two ways, or a link and its target.
    static bool SameFile(const QString& a, const QString& b);
    // The same as a QString.
    static QString WithoutPictureExtension(const QString& reference);
    // Writes an 8-bit BMP (BmpEncoder::Palette) through a temporary file in the target folder.
    static bool WriteBmp(const BitmapPixels& pixels, const QString& path, std::string& error);
    // Writes a 24-bit picture as JPEG (".jpg", ".jpeg") or BMP (".bmp"), chosen by the extension
    // without regard to case, through a temporary file in the target folder.
    static bool WriteRgb24(const QImage& picture, const QString& path, std::string& error);
    // Writes the bytes through a temporary file that replaces `path` only once all of them are on
    // disk. A disk that fills up part-way takes what fits and reports nothing (Qt's image writer
    // and QSaveFile::commit then both succeed on a cut-short file), so every write's count and
    // the file's error state are checked before the commit, and a failure names the system's cause.
    static bool WriteWhole(const QByteArray& bytes, const QString& path, std::string& error);
};

} // namespace kestrom
