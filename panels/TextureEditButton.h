#pragma once

#include <functional>

class QFrame;
class QWidget;

// The Edit button of the texture edit frame opens the texture-map editor, which lives in a layer
// above the panels: the main window hands over how to open it, with the button's window as owner.
void SetTextureMapEditorOpener(std::function<void(QWidget* owner)> open);
// Connects the frame's "cmdEditTexture" button, making it when the frame has none yet.
void ConnectEditTextureButton(QFrame& frame);
