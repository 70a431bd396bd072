#pragma once

#include <QString>
#include <QStringList>

// Why a plug-in file is not loaded, kept apart from its words: the check program reports it, the
// editor keeps it with the file's verdict and tells it in the interface language at each start.
// An empty kind is no refusal. The details are the kind's own (a text of the system or the
// plug-in, a version, the step that was running).
struct PluginRefusal {
    // The kinds, as they are kept.
    static constexpr const char* kNotLoaded = "not loaded";      // the system's text
    static constexpr const char* kThrew = "threw";               // the exception's text
    static constexpr const char* kNoFactory = "no factory";      //
    static constexpr const char* kOtherLayout = "other layout";  // the library's layout
    static constexpr const char* kOtherQt = "other Qt";          // the library's Qt, the editor's
    static constexpr const char* kNotCreated = "not created";    // the factory's text, if any
    static constexpr const char* kNoVersion = "no version";      // the failure's description
    static constexpr const char* kStopped = "stopped";           // step, signal or exit code
    static constexpr const char* kHung = "hung";                 // step, seconds
    static constexpr const char* kCheckNotRun = "check not run"; // the system's text

    QString kind;
    QStringList details;

    bool Refused() const { return !kind.isEmpty(); }
    friend bool operator==(const PluginRefusal&, const PluginRefusal&) = default;
};

// The steps of opening a plug-in library, as the refusals name them: the system's load (the
// library's static constructors) and the first operations of the plug-in.
inline constexpr const char* kPluginStepLoad = "load";
inline constexpr const char* kPluginStepCreate = "PlgFrkCreatePlugin";
inline constexpr const char* kPluginStepVersion = "PluginVersion";
inline constexpr const char* kPluginStepName = "PluginName";
