#include "plugins/PluginCrashNotes.h"

#include "app/SettingsStore.h"
#include "plugins/PluginLoaderExit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

const QByteArray kFirstLine = QByteArrayLiteral("orvane plug-in note 1");
const QByteArray kStart = QByteArrayLiteral("start\t");
const QByteArray kCall = QByteArrayLiteral("call\t");
// A note is a few lines; anything larger is no note of this program.
constexpr qint64 kMostNoteBytes = 1 << 16;

constexpr std::array kFatalSignals = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// What the signal handler reads, made ready before it can run: plain arrays, never resized.
struct CodeRange {
    uintptr_t begin = 0;
    uintptr_t end = 0;
    int32_t plugin = 0;
};
constexpr int kMostRanges = 1024;
constexpr int32_t kMostPlugins = 256;
// The libraries loaded and then refused (their plug-ins answered otherwise than at their check)
// have ids of their own above the plug-ins' indices: they are in no table, but may still run.
constexpr int32_t kMostRefused = 64;
int32_t gRefusedCount = 0;
std::array<CodeRange, kMostRanges> gRanges;
std::atomic<int> gRangeCount{0};
// The code that runs between a fault a sanitizer finds and its report's callback: the sanitizer
// runtimes' and this code's own.
constexpr int kMostReportRanges = 16;
std::array<CodeRange, kMostReportRanges> gReportRanges;
std::atomic<int> gReportRangeCount{0};
// Per plug-in index, the note's text naming its file as the one whose call was running; per
// refused library's id, the text naming its file as the one that stopped the editor at its load.
std::array<std::string, kMostPlugins + kMostRefused + 1> gCallTexts;

int gNote = -1;
off_t gHeaderSize = 0;
// The note's first pages, shared with the file: the body is written there with no system call, as
// it changes at every call of a plug-in. Null where the file cannot be mapped (it is written then).
constexpr size_t kMappedNoteBytes = 8192;
char* gMapped = nullptr;
QString gNotePath;
// The process that made the note: a copy of it (a fork, which shares the note's descriptor and its
// pages) leaves the note alone, and runs none of what the note's owner does at its end. The
// handlers of an end ask the system which process they run in; a call asks the mark that a fork
// leaves in its child, with no system call.
pid_t gNoteOwner = 0;
volatile sig_atomic_t gForkedCopy = 0;
// While a file's note of start-up stands, the handler leaves it as it is, unless the crash is in
// the code of another plug-in than the one starting (the index it has, or will have once loaded).
volatile sig_atomic_t gStarting = 0;
volatile sig_atomic_t gStartingPlugin = 0;
// The plug-in whose call the body names (the innermost call running), or 0.
volatile sig_atomic_t gCalling = 0;
// The thread writing the note's body (its mark), or null; and whether the process is ending (a
// fault, exit()), after which nothing replaces the body: the first end names.
std::atomic<const void*> gWriter{nullptr};
volatile sig_atomic_t gEnding = 0;
std::array<struct sigaction, 65> gPrevious{};
bool gHandling = false;
std::array<char, 1 << 16> gSignalStack;

QString NotesFolder() {
    const QFileInfo store(SettingsStoreFile());
    return store.absoluteDir().filePath(store.completeBaseName() + QStringLiteral(" plug-in notes"));
}

// When the process began, as the system counts it (the 22nd field of /proc/<pid>/stat): with the
// process id, it tells a running editor from a later process that was given the same id. Empty
// when there is no such process.
QByteArray StartTimeOf(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = stat.readAll();
    // The second field, the program's name, is in parentheses and may hold anything.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return {};
    const QList<QByteArray> fields = text.mid(close + 1).simplified().split(' ');
    constexpr qsizetype kStartTimeAfterName = 19;
    return fields.size() > kStartTimeAfterName ? fields[kStartTimeAfterName] : QByteArray();
}

void WriteAll(int fd, const char* text, size_t size, off_t at) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, text, size, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text += n;
        size -= static_cast<size_t>(n);
        at += n;
    }
}

// A mark of the calling thread, unique among the threads alive, read with no system call.
const void* ThisThread() noexcept {
    static thread_local char mark;
    return &mark;
}

// Takes the note for this thread. A crashing thread that interrupted its own writing takes it as
// it is.
void TakeNote() noexcept {
    const void* const self = ThisThread();
    const void* none = nullptr;
    while (gWriter.load(std::memory_order_acquire) != self &&
           !gWriter.compare_exchange_weak(none, self, std::memory_order_acq_rel)) {
        none = nullptr;
        ::sched_yield();
    }
}

void LeaveNote() noexcept {
    gWriter.store(nullptr, std::memory_order_release);
}

// Whether this is the process whose note is open: every entry that writes it, the handlers of a
// fault or an end among them, asks, as a copy of the editor (a fork) runs them too.
bool InNotesOwnProcess() noexcept {
    return gNote >= 0 && ::getpid() == gNoteOwner;
}

bool InNotesOwnProcessAtACall() noexcept {
    return gNote >= 0 && !gForkedCopy;
}

// The note's body, the line after the header: what this process is running (a text ending in a
// line break), or nothing. Written over what was there, however long: the note is read up to the
// body's line break.
void SetBody(const char* text, size_t size) {
    if (gNote < 0)
        return;
    if (size == 0) {
        text = "\n";
        size = 1;
    }
    if (!gMapped)
        WriteAll(gNote, text, size, gHeaderSize);
    else if (size <= kMappedNoteBytes - static_cast<size_t>(gHeaderSize))
        std::memcpy(gMapped + gHeaderSize, text, size);
}

// The note's text for plug-in (or refused library) k, empty for none.
const std::string kNoText;
const std::string& CallText(int32_t k) noexcept {
    return k > 0 && k <= kMostPlugins + kMostRefused ? gCallTexts[static_cast<size_t>(k)] : kNoText;
}

int32_t PluginAt(uintptr_t address) noexcept {
    const int count = gRangeCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i)
        if (address >= gRanges[static_cast<size_t>(i)].begin && address < gRanges[static_cast<size_t>(i)].end)
            return gRanges[static_cast<size_t>(i)].plugin;
    return 0;
}

// The innermost plug-in frame of the calling thread's stack. The return addresses point just
// past their calls.
int32_t PluginOnStack() noexcept {
    std::array<void*, 128> frames;
    const int n = ::backtrace(frames.data(), static_cast<int>(frames.size()));
    for (int i = 0; i < n; ++i)
        if (const int32_t k = PluginAt(reinterpret_cast<uintptr_t>(frames[static_cast<size_t>(i)]) - 1))
            return k;
    return 0;
}

uintptr_t FaultingInstruction(void* context) {
    const auto* c = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    return static_cast<uintptr_t>(c->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(c->uc_mcontext.pc);
#else
    (void)c;
    return 0;
#endif
}

// Writes into the note the plug-in whose code ends the process: the one at the faulting
// instruction (0 when there is none), else the innermost on this thread's stack; a call's note
// stands only when the crashing thread shows that plug-in's code too. While a file is loaded or
// started up, its note stands unless the fault is in another plug-in's code (a thread of that one):
// the stack is not walked then, as the system loader may hold the lock the walk takes. A copy of
// the editor writes nothing, and what ended the process first is what the note keeps.
void NoteTheEndingCall(uintptr_t faulting) noexcept {
    if (!InNotesOwnProcess())
        return;
    TakeNote();
    if (gEnding) {
        LeaveNote();
        return;
    }
    gEnding = 1;
    int32_t k = PluginAt(faulting);
    if (gStarting) {
        if (k == gStartingPlugin)
            k = 0;
    } else if (k == 0) {
        // Walking the stack takes the loader's lock: a process that crashed holding it would
        // wait here for ever, so it ends by the alarm instead.
        ::alarm(5);
        k = PluginOnStack();
        ::alarm(0);
    }
    if (!CallText(k).empty())
        SetBody(CallText(k).data(), CallText(k).size());
    else if (!gStarting && gCalling)
        SetBody("", 0);
    LeaveNote();
}

// exit() or quick_exit() called in the editor's own process while the note is open: the plug-in
// whose code called it (the innermost on this thread's stack: its call, its own widget's slot, a
// thread of its own) is named; when none is, the note stays as it is (the call running, if any).
// While a file is loaded or started up its note stands, as for a fault. What the note names then
// is kept; an end that names nothing (the editor's own exit()) leaves it open to a fault that
// follows among the exit handlers.
void NoteTheExit() noexcept {
    if (!InNotesOwnProcess())
        return;
    const int savedErrno = errno;
    TakeNote();
    if (!gEnding) {
        int32_t k = 0;
        if (!gStarting) {
            ::alarm(5);
            k = PluginOnStack();
            ::alarm(0);
        }
        if (!CallText(k).empty())
            SetBody(CallText(k).data(), CallText(k).size());
        if (gStarting || gCalling || !CallText(k).empty())
            gEnding = 1;
    }
    LeaveNote();
    errno = savedErrno;
}

void OnFatalSignal(int signal, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    NoteTheEndingCall(FaultingInstruction(context));
    // What handled the signal before: the default ends the process.
    ::sigaction(signal, &gPrevious[static_cast<size_t>(signal)], nullptr);
    errno = savedErrno;
    // A fault comes again when the instruction runs again; a signal that was sent is sent again.
    if (info->si_code <= 0)
        ::raise(signal);
}

// Whether address lies in one of the loaded segments of object.
bool Holds(const dl_phdr_info& object, uintptr_t address) {
    for (ElfW(Half) i = 0; i < object.dlpi_phnum; ++i) {
        const ElfW(Phdr)& p = object.dlpi_phdr[i];
        const uintptr_t begin = object.dlpi_addr + p.p_vaddr;
        if (p.p_type == PT_LOAD && address >= begin && address < begin + p.p_memsz)
            return true;
    }
    return false;
}

bool InReportCode(uintptr_t address) noexcept {
    const int count = gReportRangeCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i)
        if (address >= gReportRanges[static_cast<size_t>(i)].begin &&
            address < gReportRanges[static_cast<size_t>(i)].end)
            return true;
    return false;
}

// The code a sanitizer's report is about: on this thread's stack, the innermost frame in neither
// a runtime nor this code (the walk itself may begin in a runtime that wraps it). 0 when the stack
// shows none.
uintptr_t ReportedCode() noexcept {
    std::array<void*, 128> frames;
    const int n = ::backtrace(frames.data(), static_cast<int>(frames.size()));
    for (int i = 0; i < n; ++i) {
        const uintptr_t at = reinterpret_cast<uintptr_t>(frames[static_cast<size_t>(i)]) - 1;
        if (!InReportCode(at))
            return at;
    }
    return 0;
}

// A sanitizer's report about to end the process: the reported code stands for the faulting
// instruction, so that a report from a plug-in's thread names that plug-in also while another file
// is loaded. The walk is bounded as the one of a fault is.
void OnSanitizerDeath() {
    // A report that a fault's handler passed on: that handler has written the note. A copy of the
    // editor writes none.
    if (gEnding || !InNotesOwnProcess())
        return;
    const int savedErrno = errno;
    ::alarm(5);
    const uintptr_t reported = ReportedCode();
    ::alarm(0);
    NoteTheEndingCall(reported);
    errno = savedErrno;
}

// Notes the executable segments of object as code of plug-in `plugin` in ranges.
template <size_t N>
void NoteCodeOf(const dl_phdr_info& object, int32_t plugin, std::array<CodeRange, N>& ranges,
                std::atomic<int>& count) {
    for (ElfW(Half) i = 0; i < object.dlpi_phnum; ++i) {
        const ElfW(Phdr)& p = object.dlpi_phdr[i];
        const int n = count.load(std::memory_order_relaxed);
        if (p.p_type != PT_LOAD || !(p.p_flags & PF_X) || n >= static_cast<int>(N))
            continue;
        const uintptr_t begin = object.dlpi_addr + p.p_vaddr;
        ranges[static_cast<size_t>(n)] = {begin, begin + p.p_memsz, plugin};
        count.store(n + 1, std::memory_order_release);
    }
}

// A sanitizer that finds a fault (a null store, a read past a block) reports it and ends the
// process itself, with no signal; before it does, it calls back. Each sanitizer runtime keeps its
// own callback, and the runtimes of one build may be libraries of their own (address and undefined
// behaviour apart), so every loaded object that offers the setter is given it. A plug-in's library
// may bring a runtime of its own, hence again after each load. The callback stays set after the
// plug-ins' unload: without a note it does nothing.
void SetSanitizerDeathCallbacks() {
    std::vector<std::string> objects;
    ::dl_iterate_phdr(
        [](dl_phdr_info* object, size_t, void* data) {
            static_cast<std::vector<std::string>*>(data)->emplace_back(object->dlpi_name ? object->dlpi_name
                                                                                         : "");
            return 0;
        },
        &objects);
    using DeathCallbackSetter = void (*)(void (*)());
    std::vector<uintptr_t> runtimes{reinterpret_cast<uintptr_t>(&OnSanitizerDeath)};
    for (const std::string& name : objects) {
        // The program itself is listed without a name.
        void* handle = ::dlopen(name.empty() ? nullptr : name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
        if (!handle)
            continue;
        if (const auto set =
                reinterpret_cast<DeathCallbackSetter>(::dlsym(handle, "__sanitizer_set_death_callback"))) {
            set(OnSanitizerDeath);
            runtimes.push_back(reinterpret_cast<uintptr_t>(set));
        }
        ::dlclose(handle);
    }
    // The code of each runtime found and this code's own, once.
    for (const uintptr_t setter : runtimes) {
        if (InReportCode(setter))
            continue;
        ::dl_iterate_phdr(
            [](dl_phdr_info* object, size_t, void* data) {
                if (!Holds(*object, *static_cast<const uintptr_t*>(data)))
                    return 0;
                NoteCodeOf(*object, 0, gReportRanges, gReportRangeCount);
                return 1;
            },
            const_cast<uintptr_t*>(&setter));
    }
}

void Handle() {
    if (gHandling)
        return;
    // The walk needs its library loaded before a crash: loading it in the handler could not be done.
    std::array<void*, 2> warm;
    ::backtrace(warm.data(), static_cast<int>(warm.size()));
    // A stack of its own, so that a thread that ran out of stack can still be looked at.
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        stack_t own{};
        own.ss_sp = gSignalStack.data();
        own.ss_size = gSignalStack.size();
        ::sigaltstack(&own, nullptr);
    }
    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    ::sigemptyset(&action.sa_mask);
    for (const int s : kFatalSignals)
        ::sigaction(s, &action, &gPrevious[static_cast<size_t>(s)]);
    SetSanitizerDeathCallbacks();
    gHandling = true;
}

void StopHandling() {
    if (!gHandling)
        return;
    for (const int s : kFatalSignals)
        ::sigaction(s, &gPrevious[static_cast<size_t>(s)], nullptr);
    gHandling = false;
}

} // namespace

std::vector<PluginStopNote> CollectPluginStopNotes() {
    std::vector<PluginStopNote> stops;
    const QDir folder(NotesFolder());
    for (const QFileInfo& info :
         folder.entryInfoList({QStringLiteral("*.note")}, QDir::Files | QDir::Hidden)) {
        bool isPid = false;
        const qint64 pid = info.completeBaseName().toLongLong(&isPid);
        QFile file(info.absoluteFilePath());
        if (!isPid || info.size() > kMostNoteBytes || !file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = file.readAll().split('\n');
        if (lines.size() < 2 || lines[0] != kFirstLine)
            continue;
        // Another editor that runs now: its note is its own business.
        if (lines[1] == StartTimeOf(pid))
            continue;
        const QByteArray body = lines.size() > 2 ? lines[2] : QByteArray();
        const QString note = info.absoluteFilePath();
        if (body.startsWith(kStart))
            stops.push_back({QFile::decodeName(body.mid(kStart.size())), PluginStop::AtStart, note});
        else if (body.startsWith(kCall))
            stops.push_back({QFile::decodeName(body.mid(kCall.size())), PluginStop::InCall, note});
        else
            stops.push_back({QString(), PluginStop::None, note});
    }
    return stops;
}

void RemovePluginStopNotes(const std::vector<PluginStopNote>& notes) {
    for (const PluginStopNote& note : notes)
        QFile::remove(note.note);
}

void BeginPluginNotes() {
    EndPluginNotes();
    const QString folder = NotesFolder();
    QDir().mkpath(folder);
    gNotePath = QDir(folder).filePath(QStringLiteral("%1.note").arg(::getpid()));
    gNote = ::open(QFile::encodeName(gNotePath).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    gNoteOwner = ::getpid();
    // Without a note the editor runs as before; only a stop goes unnamed.
    if (gNote < 0)
        return;
    const QByteArray header = kFirstLine + '\n' + StartTimeOf(::getpid()) + '\n';
    WriteAll(gNote, header.constData(), static_cast<size_t>(header.size()), 0);
    gHeaderSize = static_cast<off_t>(header.size());
    // Line breaks after the header: an empty body, whatever is read of the rest.
    const std::string rest(kMappedNoteBytes - static_cast<size_t>(gHeaderSize), '\n');
    WriteAll(gNote, rest.data(), rest.size(), gHeaderSize);
    if (void* mapped = ::mmap(nullptr, kMappedNoteBytes, PROT_READ | PROT_WRITE, MAP_SHARED, gNote, 0);
        mapped != MAP_FAILED)
        gMapped = static_cast<char*>(mapped);
    Handle();
    SetPluginLoaderExitNote(NoteTheExit);
    // quick_exit() runs no exit handler: it has its own. Neither it nor the mark of a fork's child
    // (which only sets a value: the child may run nothing that could wait for a lock) can be taken
    // back.
    static const bool once =
        ::at_quick_exit(NoteTheExit) == 0 && ::pthread_atfork(nullptr, nullptr, [] { gForkedCopy = 1; }) == 0;
    (void)once;
}

void EndPluginNotes() {
    if (gNote >= 0 && ::getpid() == gNoteOwner)
        SetPluginLoaderExitNote(nullptr);
    StopHandling();
    gStarting = 0;
    gCalling = 0;
    gEnding = 0;
    gRangeCount.store(0, std::memory_order_release);
    gRefusedCount = 0;
    if (gMapped) {
        ::munmap(gMapped, kMappedNoteBytes);
        gMapped = nullptr;
    }
    if (gNote >= 0) {
        ::close(gNote);
        gNote = -1;
        if (gNoteOwner == ::getpid())
            QFile::remove(gNotePath);
    }
}

void NotePluginStarting(const QString& file, int32_t index) {
    if (!InNotesOwnProcess())
        return;
    const QByteArray body = kStart + QFile::encodeName(file) + '\n';
    TakeNote();
    if (!gEnding) {
        gStartingPlugin = index;
        gStarting = 1;
        SetBody(body.constData(), static_cast<size_t>(body.size()));
    }
    LeaveNote();
}

void ClearPluginStarting() {
    if (!InNotesOwnProcess())
        return;
    TakeNote();
    if (!gEnding) {
        SetBody("", 0);
        gStarting = 0;
    }
    LeaveNote();
}

namespace {

// From now on the code of the library that holds address is known as id's, and a crash in it
// writes text into the note.
void NoteCode(int32_t id, const QByteArray& text, const void* address) {
    gCallTexts[static_cast<size_t>(id)] = text.toStdString();
    struct Search {
        uintptr_t address;
        int32_t plugin;
    } search{reinterpret_cast<uintptr_t>(address), id};
    // The executable segments of the object that holds address.
    ::dl_iterate_phdr(
        [](dl_phdr_info* object, size_t, void* data) {
            const auto& s = *static_cast<const Search*>(data);
            if (!Holds(*object, s.address))
                return 0;
            NoteCodeOf(*object, s.plugin, gRanges, gRangeCount);
            return 1;
        },
        &search);
    if (gHandling)
        SetSanitizerDeathCallbacks();
}

} // namespace

int32_t NotePluginCall(int32_t index) noexcept {
    const int32_t outer = gCalling;
    if (index == outer || !InNotesOwnProcessAtACall())
        return outer;
    TakeNote();
    // A file's start-up keeps its own note.
    if (!gEnding && !gStarting) {
        const std::string& text = CallText(index <= kMostPlugins ? index : 0);
        SetBody(text.data(), text.size());
        gCalling = text.empty() ? 0 : index;
    }
    LeaveNote();
    return outer;
}

void NotePluginCallOver(int32_t outer) noexcept {
    if (outer == gCalling || !InNotesOwnProcessAtACall())
        return;
    TakeNote();
    if (!gEnding && !gStarting) {
        const std::string& text = CallText(outer);
        SetBody(text.data(), text.size());
        gCalling = text.empty() ? 0 : outer;
    }
    LeaveNote();
}

void NotePluginCode(int32_t index, const QString& file, const void* address) {
    if (index < 1 || index > kMostPlugins || !address)
        return;
    NoteCode(index, kCall + QFile::encodeName(file) + '\n', address);
}

void NoteRefusedPluginCode(const QString& file, const void* address) {
    if (!address || gRefusedCount >= kMostRefused)
        return;
    ++gRefusedCount;
    NoteCode(kMostPlugins + gRefusedCount, kStart + QFile::encodeName(file) + '\n', address);
}

int32_t PluginOnThisStack() noexcept {
    const int32_t k = PluginOnStack();
    return k <= kMostPlugins ? k : 0;
}
