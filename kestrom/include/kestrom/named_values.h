/*
 * named_values.h - the numbers the engine's functions answer as kinds, named. Included by
 * kestrom.h, and by a program's own declarations of the functions (the editor's engine layer).
 */
#ifndef KESTROM_NAMED_VALUES_H
#define KESTROM_NAMED_VALUES_H

/* The kinds of save folders left as they were, as QOR_engine_get_left_save_folder answers them. */
enum {
    /* A save's journal that was not replayed: it names a file that is not the save's own, cannot
     * be read whole, or misses an old file it should keep. It stays with every old file it keeps. */
    QOR_LEFT_SAVE_JOURNAL_REFUSED = 1,
    /* A folder no recovery takes back: a link, or an earlier format's folder that keeps the old
     * files of its save. */
    QOR_LEFT_SAVE_NOT_TAKEN_BACK = 2,
    /* A program's work folder (QOR_engine_make_work_folder) whose lock is no plain file of a
     * lock's size: a link, a FIFO or a device, never opened. It holds no journal. */
    QOR_LEFT_WORK_FOLDER_LOCK_REFUSED = 3,
    /* A save's folder whose lock is no plain file of a lock's size: a link, a FIFO or a device,
     * never opened, so its save is not taken back. It stays with every old file it keeps. */
    QOR_LEFT_SAVE_LOCK_REFUSED = 4
};

/* What QOR_engine_hold_save_folder answers when it holds nothing. */
enum {
    /* Another process's save still held the folder when the wait ran out. */
    QOR_SAVE_FOLDER_BUSY = -1,
    /* The folder's lock file is not a plain file; it was never opened. */
    QOR_SAVE_FOLDER_LOCK_REFUSED = -2
};

/* The files the engine keeps in a world's folder "bitmaps" for its saves: the list of the files
 * saves wrote there (docs/world-format.md, "Saving"), and the lock by which saves into the folder
 * take turns, there only while a save holds it. A program that removes a folder of worlds whole
 * (a gallery folder) removes the list with the worlds. */
#define QOR_BITMAPS_WRITTEN_LIST ".kestrom-written"
#define QOR_BITMAPS_SAVE_LOCK ".kestrom-lock"

/* Why the last QOR_engine_load_world or QOR_engine_add_world failed, as
 * QOR_engine_get_load_failure answers it, for a program to say in its own words; the engine's log
 * says the same in the engine's. */
enum {
    /* The last load or add succeeded, or none was made. */
    QOR_LOAD_FAILURE_NONE = 0,
    /* The file could not be opened: there is none, it is a folder or no plain file, or the system
     * refused it. */
    QOR_LOAD_FAILURE_NOT_OPENED = 1,
    /* The file holds no bytes at all. */
    QOR_LOAD_FAILURE_EMPTY = 2,
    /* It is neither a world file of this engine nor a DirectX mesh. */
    QOR_LOAD_FAILURE_NOT_A_WORLD = 3,
    /* It is cut short: it ends before the world or mesh it holds is whole. */
    QOR_LOAD_FAILURE_CUT_SHORT = 4,
    /* It is damaged: a checksum, a length, a count, a value or a reference in it does not fit. */
    QOR_LOAD_FAILURE_DAMAGED = 5,
    /* It was written in a version or form of its format that this engine does not read. */
    QOR_LOAD_FAILURE_VERSION = 6,
    /* The world it holds is larger than the engine can hold. */
    QOR_LOAD_FAILURE_TOO_LARGE = 7,
    /* The system could not read the file to its end. */
    QOR_LOAD_FAILURE_NOT_READ = 8,
    /* The file changed while it was read. */
    QOR_LOAD_FAILURE_CHANGED = 9,
    /* The call itself was refused: a load mode other than 4, or a position that is no finite
     * point. */
    QOR_LOAD_FAILURE_REFUSED_CALL = 10
};

#endif
