#pragma once

class AsyncKeyState;

// The texture-map editor's shortcuts, read from the live key state rather than from the key that
// arrived: Z, P and S choose Zoom, Pan and Select; Shift with 1, 2 and 3 chooses Move, Rotate and
// Scale; Shift+Z and Ctrl+Shift+Z frame the selection; Ctrl+Z undoes and Ctrl+A redoes. The
// commands that act once (zoom extent, undo, redo) act only on a key pressed since it was last
// read, so a held key does not repeat them.
enum class TexMapKeyCommand { None, Select, Move, Rotate, Scale, Pan, Zoom, ZoomExtent, Undo, Redo };

// An auto-repeated key-down of a held key never repeats them either.
TexMapKeyCommand ChooseTexMapKeyCommand(AsyncKeyState& keys, bool autoRepeat);
