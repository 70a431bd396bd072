#pragma once

#include "plgfrk/PlgFrkStatus.h"

#include <QString>
#include <cstdint>

// The host interface may be called on the editor's thread only: its services and pass-throughs
// reach the world, the windows and the engine, none of which is guarded against another thread.

// Whether the caller runs on the editor's thread (the one its application object lives on).
bool OnEditorThread() noexcept;
// The answer to plug-in index's call of operation from another thread: the failure status
// PlgFrkStatus::kOtherThread, with a log line naming the plug-in. The line is written later, by
// the editor's thread, so that the call itself touches nothing of the editor's. Never raises.
PlgFrkStatus RefuseCallFromOtherThread(int32_t index, const QString& operation) noexcept;
