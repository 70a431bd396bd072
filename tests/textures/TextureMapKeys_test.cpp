// The texture-map editor's shortcuts over the live key state.
#include "app/AsyncKeyState.h"
#include "textures/TextureMapKeys.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Checks how ChooseTexMapKeyCommand turns the keys now down in an AsyncKeyState into one editor
// command. Each case fills a key state of its own with Press, modifiers before the main key, and
// then asks for the command. The chooser's second argument is false for a first key-down and true
// for one repeated by a held key. The first test covers the chords themselves, the second what
// repeats and new presses do to the commands listed there.
constexpr int32_t k1 = 49, k2 = 50, k3 = 51, kA = 65, kP = 80, kS = 83, kZ = 90;

TEST(TextureMapKeysTest, EachChordChoosesItsCommand) {
    using C = TexMapKeyCommand;
    struct Case {
        std::vector<int32_t> keys; // pressed in this order
        C expected;
    };
    const Case cases[] = {
        {{kZ}, C::Zoom},
        {{kP}, C::Pan},
        {{kS}, C::Select},
        {{vkShift, k1}, C::Move},
        {{vkShift, k2}, C::Rotate},
        {{vkShift, k3}, C::Scale},
        {{vkShift, kZ}, C::ZoomExtent},
        {{vkControl, vkShift, kZ}, C::ZoomExtent},
        {{vkControl, kZ}, C::Undo},
        {{vkControl, kA}, C::Redo},
        // Ctrl takes the keys of the tools away.
        {{vkControl, kS}, C::None},
        {{vkControl, kP}, C::None},
        {{vkControl, k1}, C::None},
        {{vkControl, k2}, C::None},
        {{vkControl, vkShift, k1}, C::None},
        {{kA}, C::None},
    };
    for (const Case& c : cases) {
        // A new state for each chord: the keys are not released here, so a shared one would carry
        // a modifier into the next case.
        AsyncKeyState keys;
        for (int32_t k : c.keys)
            keys.Press(k);
        EXPECT_EQ(c.expected, ChooseTexMapKeyCommand(keys, false))
            << "keys " << testing::PrintToString(c.keys);
    }
}

TEST(TextureMapKeysTest, UndoRedoAndZoomExtentActOncePerPressWhileTheKeyIsHeld) {
    using C = TexMapKeyCommand;
    struct Case {
        std::vector<int32_t> modifiers;
        int32_t key;
        C once;
    };
    const Case cases[] = {{{vkControl}, kZ, C::Undo},
                          {{vkControl}, kA, C::Redo},
                          {{vkShift}, kZ, C::ZoomExtent},
                          {{vkControl, vkShift}, kZ, C::ZoomExtent}};
    for (const Case& c : cases) {
        AsyncKeyState keys;
        for (int32_t m : c.modifiers)
            keys.Press(m);
        keys.Press(c.key);
        EXPECT_EQ(c.once, ChooseTexMapKeyCommand(keys, false));
        // The held key repeats: its key-downs do nothing.
        for (int i = 0; i < 3; ++i) {
            // The modifiers stay down, so None comes from the repeat and not from a broken chord.
            keys.Press(c.key, true);
            EXPECT_EQ(C::None, ChooseTexMapKeyCommand(keys, true));
        }
        // A new press acts again.
        keys.Release(c.key);
        // Releasing the main key alone is enough; the modifiers are still held from before.
        keys.Press(c.key);
        EXPECT_EQ(c.once, ChooseTexMapKeyCommand(keys, false));
    }
}

} // namespace
