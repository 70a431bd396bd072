#pragma once

// exit() in the process that loads plug-in libraries (the editor, the check program) and in the
// copies of it that a library makes by forking.
//
// A library may fork while it loads or its plug-in is made (in a static constructor, in the
// constructor), and its child call exit(): the child is a copy of the program that loaded the
// library, and exit() runs that program's exit handlers in it. They are not the copy's to run: they
// wait for threads that exist only in the program (Qt's D-Bus connection's, for one, so that the
// copy never ends and keeps the display connection) and act on its state (its notes, the check
// programs it keeps). A copy that calls exit() ends at once instead, with the status it gave,
// saying nothing and running none of them. The loading process itself runs its exit handlers as
// usual, unless it asked to end at once too (EndPluginLoaderAtExit).

// Makes the calling process the loader (the first call does) and puts the guard before every exit
// handler registered so far: called before each library's load, so that a copy made meanwhile
// ends at once whatever handlers were registered before. The guard stays for the life of the
// process and of its copies: a copy that calls exit() later ends at once too, unless exit handlers
// registered after the last load (by the library itself, or by code it ran) hang first.
void GuardPluginLoaderExit();

// Makes the calling process the loader, and exit() called in it end it at once, with the status it
// gave, as in its copies: a check program whose library calls exit() ends with that status while
// its application object is still alive.
void EndPluginLoaderAtExit();

// Whether the calling process is a copy of the loader that a library made by forking.
bool IsCopyOfPluginLoader();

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
