#include "scene/Document.h"

#include "math/AppError.h"
#include "scene/BoundingBox.h"
#include "scene/CameraGrp.h"
#include "scene/LightGrp.h"
#include "scene/MultipleSelection.h"
#include "scene/SceneTreeNodes.h"

#include <atomic>

namespace {

Document* g_current = nullptr;

} // namespace

Document::Document() : treeNodes_(std::make_unique<SceneTreeNodes>()) {}

Document::~Document() {
    // What the higher layers keep of the world may still reach the selection and the markers
    // while it goes, so the parts go first, the last made first.
    for (auto it = partOrder_.rbegin(); it != partOrder_.rend(); ++it)
        parts_[*it].reset();
}

std::size_t Document::NextPartId() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

Document& Doc() {
    if (!g_current)
        throw AppError(errInternal, QStringLiteral("No world document is open"));
    return *g_current;
}

Document* CurrentDocument() {
    return g_current;
}

Document* SetCurrentDocument(Document* document) {
    Document* before = g_current;
    g_current = document;
    return before;
}
