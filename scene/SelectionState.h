#pragma once

#include <cstdint>

class Document;
class MultipleSelection;

// Empties destination, then adds the source's cameras, groups, lights and tracks in index order,
// so the copy holds the same handles in the same order and fresh boxes for its groups. Copying a
// set onto itself leaves it empty.
void CopyMultipleSelection(MultipleSelection& destination, const MultipleSelection& source);

// True when the two sets hold the same members in the same order.
bool SameMembers(const MultipleSelection& one, const MultipleSelection& other);

// True when PrevSelObjects and SelObjects hold the same members in the same order.
bool MultiSelEqual();
bool MultiSelEqual(const Document& doc);

// True when the current selection equals the previous one: same kind and handle, or for two
// multiple selections, MultiSelEqual. Callers record a selection undo entry only on False.
bool IsSelectionUnchanged();
// The same for doc's selection, current or not.
bool IsSelectionUnchanged(const Document& doc);
