#include "viewport/EngineSurface.h"

#include "engine/Qor.h"

int64_t EngineSurface::NewHandle() {
    // Any non-zero number of our choosing.
    static int64_t next = 0x0E000000;
    return ++next;
}

EngineSurface::~EngineSurface() {
    if (!registered_.isValid())
        return;
    // The engine may already be gone at shutdown; a surface it forgot needs no release.
    try {
        QOR_engine_release_window(handle_);
    } catch (...) {
    }
}

bool EngineSurface::Ensure(const QSize& size) {
    if (size.width() < 1 || size.height() < 1)
        return false;
    if (size != registered_) {
        if (QOR_engine_set_window_size(handle_, size.width(), size.height()) == 0)
            return false;
        registered_ = size;
    }
    return true;
}

bool EngineSurface::HasPicture(const QSize& size) const {
    if (!registered_.isValid() || registered_ != size)
        return false;
    const uint8_t* bits = nullptr;
    int32_t w = 0, h = 0, stride = 0;
    return QOR_engine_get_window_image(handle_, &bits, &w, &h, &stride) == 1 && bits && w == size.width() &&
           h == size.height();
}
