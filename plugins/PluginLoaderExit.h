#pragma once

// exit() in the process that loads plug-in libraries (the editor, the check program) and in the
// copies of it that a library makes by forking, at any time: while it loads, in a later call, from
// a thread of its own.
//
// A copy is a process of its own, but it holds the whole program's exit handlers, and they are not
// the copy's to run: they wait for threads that exist only in the program (the engine's workers,
// Qt's D-Bus connection's, so that the copy crashes or never ends and keeps the display connection)
// and act on its state (its notes, the check programs it keeps). A copy that calls exit() runs the
// handlers registered in it after the fork, then those that the library whose code forked
// registered with atexit() and its static destructors (as that library's unload would), writes its
// buffered standard output, and ends with the status it gave; none of the program's own run. The
// loading process itself runs its exit handlers as usual, unless it asked to end at once
// (EndPluginLoaderAtExit).

// Makes the calling process the loader (the first call does) and puts the guard before every exit
// handler registered so far: called before each library's load, so that a copy made meanwhile
// ends as above whatever handlers were registered before. From the first call on, every fork puts
// the guard before the handlers registered until then, in the copy as in the program.
void GuardPluginLoaderExit();

// Makes the calling process the loader, and exit() called in it end it at once, with the status it
// gave, as in its copies: a check program whose library calls exit() ends with that status while
// its application object is still alive.
void EndPluginLoaderAtExit();

// Whether the calling process is a copy of the loader that a library made by forking.
bool IsCopyOfPluginLoader();
// The same without a system call, for the checks made at every call of a plug-in: from the mark
// the fork leaves in its child. A child of vfork() or of a bare clone() (which may only run another
// program or end) bears none.
bool IsMarkedCopyOfPluginLoader() noexcept;

// What the loader does first when exit() is called in it (a plug-in's call that ends the editor
// is noted), before its exit handlers; null for nothing. Not called in a copy.
void SetPluginLoaderExitNote(void (*note)());

// While it lives, exit() called in the loader ends it at once with the status it gave, after
// `beforeEnd`: the editor while a library loads or its plug-in starts up, half started (its
// application and windows alive on the stack, perhaps the system loader's lock held), whose exit
// handlers and static destructors could hang or tear down what is still in use, and under the
// sanitizers leave what the leak check would take for the editor's leaks. Guards as
// GuardPluginLoaderExit does.
class PluginLoaderEndsAtOnce {
public:
    explicit PluginLoaderEndsAtOnce(void (*beforeEnd)());
    ~PluginLoaderEndsAtOnce();
    PluginLoaderEndsAtOnce(const PluginLoaderEndsAtOnce&) = delete;
    PluginLoaderEndsAtOnce& operator=(const PluginLoaderEndsAtOnce&) = delete;
};
