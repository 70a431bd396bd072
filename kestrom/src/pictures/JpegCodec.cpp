#include "pictures/JpegCodec.h"

#include "pictures/BitmapFiles.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>
// The warning codes, some of them there only as jpeglib.h's configuration says.
#include <jerror.h>

namespace kestrom {

namespace {

// libjpeg reports a broken stream by calling error_exit, which must not return: it jumps back
// to the call that set `back` up, with the library's message kept.
struct ErrorJump {
    jpeg_error_mgr mgr;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX];
    std::vector<std::string>* warnings = nullptr; // a decode's warnings, when its caller keeps them
};

void ErrorExit(j_common_ptr info) {
    auto* jump = reinterpret_cast<ErrorJump*>(info->err);
    (*info->err->format_message)(info, jump->message);
    std::longjmp(jump->back, 1);
}

void NoWarnings(j_common_ptr, int) {}

// What a decode keeps of the library's warnings: a few distinct lines, not one a damaged block.
constexpr size_t kKeptWarnings = 8;

// A file that ends before its picture does is refused: the library would fill the rest with
// grey. Corrupt data inside a picture that still decodes to its whole size is what every viewer
// shows, so it only leaves its warning behind.
void RefuseEndOfFile(j_common_ptr info, int level) {
    if (level >= 0)
        return;
    if (info->err->msg_code == JWRN_JPEG_EOF)
        ErrorExit(info);
    auto* jump = reinterpret_cast<ErrorJump*>(info->err);
    if (!jump->warnings || jump->warnings->size() >= kKeptWarnings)
        return;
    char line[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, line);
    if (std::find(jump->warnings->begin(), jump->warnings->end(), line) == jump->warnings->end())
        jump->warnings->emplace_back(line);
}

// A CMYK picture's pixels as red, green and blue. Files with Adobe's marker store the inks
// inverted (255 for no ink).
void CmykToRgb(const uint8_t* cmyk, uint8_t* rgb, JDIMENSION width, bool inverted) {
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        const int keyLeft = inverted ? cmyk[3] : 255 - cmyk[3];
        for (int c = 0; c < 3; ++c) {
            const int left = inverted ? cmyk[c] : 255 - cmyk[c];
            rgb[c] = static_cast<uint8_t>((left * keyLeft + 127) / 255);
        }
    }
}

// The decoding steps, apart from any object with a destructor, so that a jump out of the library
// skips nothing that needed cleaning up.
bool DecodeInto(jpeg_decompress_struct& info, ErrorJump& jump, const uint8_t* data, size_t size,
                Rgb24& picture, std::vector<uint8_t>& cmykRow, bool& tooLarge) {
    if (setjmp(jump.back))
        return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    const int64_t w = info.image_width, h = info.image_height;
    if (w < 1 || h < 1 || w > BitmapFiles::kMaxSide || h > BitmapFiles::kMaxSide ||
        w * h > BitmapFiles::kMaxPixels) {
        std::snprintf(jump.message, sizeof jump.message, "picture size out of range");
        tooLarge = true;
        return false;
    }
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    picture.width = static_cast<int32_t>(info.output_width);
    picture.height = static_cast<int32_t>(info.output_height);
    const size_t rowBytes = static_cast<size_t>(picture.width) * 3;
    // Room for the whole picture is only reserved: rows take memory as they are decoded, so a
    // file that breaks off early costs no more than its data.
    picture.rgb.reserve(rowBytes * static_cast<size_t>(picture.height));
    if (cmyk)
        cmykRow.resize(static_cast<size_t>(picture.width) * 4);
    while (info.output_scanline < info.output_height) {
        const size_t at = static_cast<size_t>(info.output_scanline) * rowBytes;
        picture.rgb.resize(at + rowBytes);
        JSAMPROW row = cmyk ? cmykRow.data() : picture.rgb.data() + at;
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            ErrorExit(reinterpret_cast<j_common_ptr>(&info));
        if (cmyk)
            CmykToRgb(cmykRow.data(), picture.rgb.data() + at, info.output_width, info.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&info);
    return true;
}

bool EncodeInto(jpeg_compress_struct& info, ErrorJump& jump, const Rgb24& picture, int quality,
                unsigned char** out, unsigned long* outSize) {
    if (setjmp(jump.back))
        return false;
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, outSize);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto row = const_cast<JSAMPROW>(picture.rgb.data() +
                                        static_cast<size_t>(info.next_scanline) * picture.width * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

} // namespace

bool JpegCodec::Decode(const uint8_t* data, size_t size, Rgb24& picture, std::string& error,
                       PictureFault* fault, std::vector<std::string>* warnings) {
    if (fault)
        *fault = PictureFault::None;
    if (!data || size < 4) {
        error = "not a JPEG picture";
        if (fault)
            *fault = PictureFault::NotAPicture;
        return false;
    }
    jpeg_decompress_struct info{};
    ErrorJump jump{};
    info.err = jpeg_std_error(&jump.mgr);
    jump.mgr.error_exit = ErrorExit;
    jump.mgr.emit_message = RefuseEndOfFile;
    if (warnings)
        warnings->clear();
    jump.warnings = warnings;
    std::vector<uint8_t> cmykRow;
    bool tooLarge = false;
    picture = Rgb24{};
    const bool ok = DecodeInto(info, jump, data, size, picture, cmykRow, tooLarge);
    jpeg_destroy_decompress(&info);
    if (!ok) {
        error = tooLarge ? std::string(jump.message)
                         : std::string("the JPEG picture could not be decoded: ") + jump.message;
        if (fault)
            *fault = tooLarge ? PictureFault::TooLarge : PictureFault::Broken;
        picture = Rgb24{};
    }
    return ok;
}

bool JpegCodec::Encode(const Rgb24& picture, int quality, std::vector<uint8_t>& bytes, std::string& error) {
    if (picture.width < 1 || picture.height < 1 ||
        picture.rgb.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 3) {
        error = "no picture to encode";
        return false;
    }
    jpeg_compress_struct info{};
    ErrorJump jump{};
    info.err = jpeg_std_error(&jump.mgr);
    jump.mgr.error_exit = ErrorExit;
    jump.mgr.emit_message = NoWarnings;
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    const bool ok = EncodeInto(info, jump, picture, quality, &out, &outSize);
    jpeg_destroy_compress(&info);
    if (ok)
        bytes.assign(out, out + outSize);
    std::free(out); // jpeg_mem_dest's buffer, allocated by the library with malloc
    if (!ok)
        error = std::string("the JPEG picture could not be encoded: ") + jump.message;
    return ok;
}

} // namespace kestrom
