#include "textures/BitmapFileDialog.h"

#include "app/FileDialog.h"

QString GetOpenedBitmapFile(QWidget* owner, bool several) {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.filter = QStringLiteral("All Supported Files|*.bmp;*.jpg|Bitmaps|*.bmp|JPEG Images|*.jpg");
    request.multiple = several;
    return ShowFileDialog(owner, request);
}
