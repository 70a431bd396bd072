// The editor's forwarders to the engine library, made from the engine's function table: each
// resolves its entry point on first call and keeps it.
#include "engine/Qor.h"
#include "engine/KestromLibrary.h"

namespace {

enum EntryPoint {
#define QOR_FN(ret, name, params, args) Slot_##name,
#include "kestrom/api/all.inc"
#undef QOR_FN
    EntryPointCount
};

void* g_entryPoints[EntryPointCount] = {};

} // namespace

void ResetEngineEntryPoints() {
    for (void*& p : g_entryPoints)
        p = nullptr;
}

#define QOR_FN(ret, name, params, args)                                                                    \
    ret name params {                                                                                      \
        void*& slot = g_entryPoints[Slot_##name];                                                          \
        if (!slot)                                                                                         \
            slot = KestromLibrary::Resolve(#name);                                                         \
        return reinterpret_cast<ret(*) params>(slot) args;                                                \
    }
#include "kestrom/api/all.inc"
#undef QOR_FN
