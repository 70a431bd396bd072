#include "mainwindow/RenderOnlyGroup.h"

#include "engine/Qor.h"

RenderOnlyGroup::RenderOnlyGroup(int32_t group) {
    QOR_engine_set_group_to_render(group);
}

RenderOnlyGroup::~RenderOnlyGroup() {
    try {
        QOR_engine_set_group_to_render(0);
    } catch (...) {
        // A destructor must not throw; an engine that is gone draws nothing anyway.
    }
}
