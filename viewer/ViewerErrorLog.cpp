/*
 * Sets up the viewer's error log under the program folder.
 */
#include "viewer/ViewerErrorLog.h"

#include "app/ErrLog.h"
#include "viewer/ViewerTexts.h"

#include <QDir>
#include <cstdio>

QString ViewerErrorLogFile() {
    return QDir(ViewerProgramFolder()).filePath(QStringLiteral("Viewer Mode/ZUL_Error.log"));
}

void StartViewerErrorLog() {
    gErrLog = std::make_unique<ErrLog>();
    gErrLog->SetLogFile(ViewerErrorLogFile());
    // If emptying fails, gErrLog stays set and keeps its file name.
    try {
        gErrLog->ClearLogFile();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Orvane Viewer: %s\n", e.what());
    }
}
