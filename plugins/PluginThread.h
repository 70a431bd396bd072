#pragma once

#include "plgfrk/PlgFrkStatus.h"

#include <QString>
#include <cstdint>

// The host interface may be called on the editor's thread only: its services and pass-throughs
// reach the world, the windows and the engine, none of which is guarded against another thread.

// Whether the caller runs on the editor's thread (the one its application object lives on).
bool OnEditorThread() noexcept;
// The answer to plug-in index's call of operation from another thread: the failure status
// PlgFrkStatus::kOtherThread. The first refusal of each plug-in and operation is logged naming the
// plug-in, the others are counted; the line is written later, by the editor's thread, so that the
// call itself touches nothing of the editor's. Index 0 stands for a caller the operation does not
// know (the main window's own operations): the plug-in whose code made the call is named. Never
// raises.
PlgFrkStatus RefuseCallFromOtherThread(int32_t index, const QString& operation) noexcept;
// On the editor's thread: logs how often each plug-in's operation was refused, where it was more
// than once, and starts counting anew.
void LogRefusedCallCounts();
