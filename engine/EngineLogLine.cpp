/*
 * Hands the editor's own engine forwarder to the header's template, which does the reading.
 */
#include "engine/EngineLogLine.h"

#include "engine/QorEngine.h"

QString LastEngineLogLine() {
    return WholeEngineLogLine(QOR_engine_get_last_log_line);
}
