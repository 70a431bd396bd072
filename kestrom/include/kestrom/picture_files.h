/*
 * picture_files.h - the picture files the engine's loads open, by their extensions. For a program
 * that offers pictures to load (the editor's file dialogs) and for the engine's own look-ups.
 */
#ifndef KESTROM_PICTURE_FILES_H
#define KESTROM_PICTURE_FILES_H

/* The extensions of the picture files a load opens, by kind: Windows bitmaps, then JPEG pictures.
 * A reference without one is looked for with each in this order (<name>.bmp, then .jpg, then
 * .jpeg); letter case does not matter. For an initialiser: { QOR_PICTURE_FILE_EXTENSIONS }. */
#define QOR_BITMAP_FILE_EXTENSIONS ".bmp"
#define QOR_JPEG_FILE_EXTENSIONS ".jpg", ".jpeg"
#define QOR_PICTURE_FILE_EXTENSIONS QOR_BITMAP_FILE_EXTENSIONS, QOR_JPEG_FILE_EXTENSIONS

#endif
