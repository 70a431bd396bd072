/*
 * Keeps the one host pointer, not owned, null until set.
 */
#include "viewport/ViewportHost.h"

namespace {
ViewportHost* gHost = nullptr;
}

void SetViewportHost(ViewportHost* host) {
    gHost = host;
}

ViewportHost* GetViewportHost() {
    return gHost;
}
