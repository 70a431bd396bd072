/*
 * Answers each question about a refusal kind from one constant table, which has a row for every
 * kind but None. A lookup of None therefore finds nothing, which reads as an empty name and as not
 * the file's own. NameOf and KindNamed are each other's inverse over the same rows, so a new kind
 * needs a row here before it can be kept and read back.
 */
#include "plugins/PluginRefusal.h"

#include <algorithm>
#include <iterator>

namespace {

struct KindEntry {
    PluginRefusalKind kind;
    const char* name;
    // The same event can fall on either side: Hung is false and looked at again, HungAgain is true
    // and kept.
    bool filesOwn;
};

// The one table of the kinds: their kept names (which stay as they are, as verdicts of earlier
// runs hold them) and whether they are the file's own.
constexpr KindEntry kKinds[] = {
    {PluginRefusalKind::Threw, "threw", true},
    {PluginRefusalKind::NoFactory, "no factory", true},
    {PluginRefusalKind::OtherLayout, "other layout", true},
    {PluginRefusalKind::OtherQt, "other Qt", true},
    {PluginRefusalKind::NotCreated, "not created", true},
    {PluginRefusalKind::NoVersion, "no version", true},
    {PluginRefusalKind::Stopped, "stopped", true},
    {PluginRefusalKind::HungAgain, "hung again", true},
    {PluginRefusalKind::KilledAgain, "killed again", true},
    {PluginRefusalKind::NotLoaded, "not loaded", false},
    {PluginRefusalKind::Hung, "hung", false},
    {PluginRefusalKind::Killed, "killed", false},
    {PluginRefusalKind::NotReached, "not reached", false},
    {PluginRefusalKind::CheckNotRun, "check not run", false},
};

const KindEntry* EntryOf(PluginRefusalKind kind) {
    const auto it = std::find_if(std::begin(kKinds), std::end(kKinds),
                                 [kind](const KindEntry& entry) { return entry.kind == kind; });
    // Points into the constant table, so it stays valid for the whole run.
    return it == std::end(kKinds) ? nullptr : it;
}

} // namespace

bool PluginRefusal::FilesOwn() const {
    const KindEntry* entry = EntryOf(kind);
    return entry && entry->filesOwn;
}

QString PluginRefusal::NameOf(PluginRefusalKind kind) {
    const KindEntry* entry = EntryOf(kind);
    return entry ? QString::fromLatin1(entry->name) : QString();
}

bool PluginRefusal::KindNamed(const QString& name, PluginRefusalKind& kind) {
    // The way back from NameOf(None); without it, a verdict with no refusal would count as an
    // unknown name.
    if (name.isEmpty()) {
        kind = PluginRefusalKind::None;
        return true;
    }
    for (const KindEntry& entry : kKinds)
        if (name == QLatin1String(entry.name)) {
            kind = entry.kind;
            return true;
        }
    // The caller's kind is left untouched here.
    return false;
}
