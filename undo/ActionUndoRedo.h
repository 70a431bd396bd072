#pragma once

// Stand-in for one undo entry.
class ActionUndoRedo {};
