#pragma once

#include <QString>
#include <QStringList>

// Why a plug-in file is not loaded, kept apart from its words: the check program reports it, the
// editor keeps it with the file's verdict and tells it in the interface language at each start.
// The details are the kind's own (a text of the system or the plug-in, a version, the step that
// was running, a time limit).
enum class PluginRefusalKind {
    None,
    // What the file itself did or is: kept for its contents.
    Threw,       // the exception's text
    NoFactory,   //
    OtherLayout, // the library's layout
    OtherQt,     // the library's Qt, the editor's
    NotCreated,  // the factory's text, if any
    NoVersion,   // the failure's description
    Stopped,     // step, signal or exit code
    HungAgain,   // step, seconds: it did not finish at its check before either
    KilledAgain, // step, signal: as Killed, and it did not finish at its check before either
    // What may lie outside the file: the file is checked again at the next start.
    NotLoaded,   // the system's text (a library it needs may be missing)
    Hung,        // step, seconds: it had the whole time limit
    Killed,      // step, signal: its check was ended from outside (a user, the out-of-memory killer)
    NotReached,  // seconds: the check's time was over before it came to the file
    CheckNotRun, // the system's text
};

struct PluginRefusal {
    PluginRefusalKind kind = PluginRefusalKind::None;
    QStringList details;

    bool Refused() const { return kind != PluginRefusalKind::None; }
    // Whether the refusal is the file's own doing, kept until its contents change; any other is
    // looked at again at the next start.
    bool FilesOwn() const;
    friend bool operator==(const PluginRefusal&, const PluginRefusal&) = default;

    // The kind as the check reports it and the verdicts keep it; empty for None.
    static QString NameOf(PluginRefusalKind kind);
    // The kind of a kept or reported name; false for a name this editor does not know.
    static bool KindNamed(const QString& name, PluginRefusalKind& kind);
};

// The steps of opening a plug-in library, as the refusals name them: the system's load (the
// library's static constructors) and the first operations of the plug-in.
inline constexpr const char* kPluginStepLoad = "load";
inline constexpr const char* kPluginStepCreate = "PlgFrkCreatePlugin";
inline constexpr const char* kPluginStepVersion = "PluginVersion";
inline constexpr const char* kPluginStepName = "PluginName";
