#pragma once

#include <QString>

// The viewer's error log: "ZUL_Error.log" in the viewer's own folder ("Viewer Mode" of the
// program folder), in the editor's form and emptied at each start as the editor's is. The engine's
// own line of a world it refused goes there, as the editor writes it into its log.
QString ViewerErrorLogFile();
// Makes the viewer's log the error log (gErrLog) and empties it; a log that cannot be made is said
// on stderr, and the viewer goes on without it.
void StartViewerErrorLog();
