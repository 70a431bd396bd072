#include "textures/BitmapFileDialog.h"

#include "app/FileDialog.h"
#include "app/LocaleResources.h"

QString GetOpenedBitmapFile(QWidget* owner, bool several) {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    constexpr int32_t kStrBitmaps = 706, kStrJpegImages = 707;
    request.filter = gStr[1] + QStringLiteral("|*.bmp;*.jpg|") + GetLocaleString(kStrBitmaps) +
                     QStringLiteral("|*.bmp|") + GetLocaleString(kStrJpegImages) + QStringLiteral("|*.jpg");
    request.multiple = several;
    return ShowFileDialog(owner, request);
}
