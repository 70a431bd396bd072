#pragma once

// The extensions of the picture files the engine's loads open (QOR_PICTURE_FILE_EXTENSIONS and
// its kinds), for the editor's file dialogs.
#include "kestrom/picture_files.h"
