/*
 * Builds the filter text of the open-file dialog from the engine's own extension lists, then runs
 * the dialog and hands back its answer unchanged.
 */
#include "textures/BitmapFileDialog.h"

#include "app/FileDialog.h"
#include "app/LocaleResources.h"
#include "engine/PictureFiles.h"

#include <QStringList>
#include <initializer_list>

namespace {

// "*.jpg;*.jpeg" of the extensions ".jpg", ".jpeg".
QString Patterns(std::initializer_list<const char*> extensions) {
    QStringList patterns;
    // Each extension brings its own dot, so only the star is added. The join puts semicolons
    // between patterns and none at the end.
    for (const char* extension : extensions)
        patterns << QLatin1Char('*') + QLatin1String(extension);
    return patterns.join(QLatin1Char(';'));
}

} // namespace

QString GetOpenedBitmapFile(QWidget* owner, bool several) {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    // The filter alternates label and patterns, parted by '|': three pairs, and a missing part
    // would shift the ones after it.
    constexpr int32_t kStrBitmaps = 706, kStrJpegImages = 707;
    // The files offered are those the engine's load opens.
    request.filter = gStr[1] + QLatin1Char('|') + Patterns({QOR_PICTURE_FILE_EXTENSIONS}) + QLatin1Char('|') +
                     GetLocaleString(kStrBitmaps) + QLatin1Char('|') +
                     Patterns({QOR_BITMAP_FILE_EXTENSIONS}) + QLatin1Char('|') +
                     GetLocaleString(kStrJpegImages) + QLatin1Char('|') +
                     Patterns({QOR_JPEG_FILE_EXTENSIONS});
    request.multiple = several;
    return ShowFileDialog(owner, request);
}
