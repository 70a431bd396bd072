/*
 * Turns the keys held at the moment into a single command. Ctrl is tested first, then Shift, then
 * the plain keys, and the first match wins.
 */
#include "textures/TextureMapKeys.h"

#include "app/AsyncKeyState.h"

namespace {
constexpr int32_t kKey1 = 49, kKey2 = 50, kKey3 = 51, kKeyA = 65, kKeyP = 80, kKeyS = 83, kKeyZ = 90;
} // namespace

TexMapKeyCommand ChooseTexMapKeyCommand(AsyncKeyState& keys, bool autoRepeat) {
    // NewlyPressed comes first in the test, so the key is read even when the event is an
    // auto-repeat.
    const auto once = [&](int32_t key) { return keys.NewlyPressed(key) && !autoRepeat; };
    if (keys.Held(vkControl)) {
        if (keys.Held(vkShift))
            return once(kKeyZ) ? TexMapKeyCommand::ZoomExtent : TexMapKeyCommand::None;
        if (once(kKeyZ))
            return TexMapKeyCommand::Undo;
        if (once(kKeyA))
            return TexMapKeyCommand::Redo;
        // With Ctrl down nothing falls through to the plain keys, so Ctrl+P does not pan and
        // Ctrl+S does not select.
        return TexMapKeyCommand::None;
    }
    if (keys.Held(vkShift)) {
        if (keys.Held(kKey1))
            return TexMapKeyCommand::Move;
        if (keys.Held(kKey2))
            return TexMapKeyCommand::Rotate;
        if (keys.Held(kKey3))
            return TexMapKeyCommand::Scale;
        return once(kKeyZ) ? TexMapKeyCommand::ZoomExtent : TexMapKeyCommand::None;
    }
    if (keys.Held(kKeyZ))
        return TexMapKeyCommand::Zoom;
    if (keys.Held(kKeyP))
        return TexMapKeyCommand::Pan;
    if (keys.Held(kKeyS))
        return TexMapKeyCommand::Select;
    return TexMapKeyCommand::None;
}
