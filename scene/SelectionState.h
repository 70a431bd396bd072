#pragma once

#include <cstdint>

class Document;
class MultipleSelection;

// Empties destination, then adds the source's cameras, groups, lights and tracks in index order,
// so the copy holds the same handles in the same order and fresh boxes for its groups. Copying a
// set onto itself leaves it empty.
void CopyMultipleSelection(MultipleSelection& destination, const MultipleSelection& source);

// PrevSelObjects becomes a copy of SelObjects.
void CopySelObjectsToPrev();

// The current selection becomes the previous one: kind and handle, and for kind 6 the members
// (PrevSelObjects is left alone for other kinds).
void SetPrevSelEntityToCurrSelEntity();
void SetPrevSelEntityToCurrSelEntity(Document& doc);
// The reverse: the previous selection becomes the current one, for kind 6 with its members.
void SetCurrSelEntityToPrevSelEntity();

// True when PrevSelObjects and SelObjects hold the same members in the same order.
bool MultiSelEqual();
bool MultiSelEqual(const Document& doc);

// True when the current selection equals the previous one: same kind and handle, or for two
// multiple selections, MultiSelEqual. Callers record a selection undo entry only on False.
bool IsSelectionUnchanged();
// The same for doc's selection, current or not.
bool IsSelectionUnchanged(const Document& doc);
