#pragma once

#include <QString>
#include <cstdint>

// What the animation editor (formAnimation) asks of the textures panel: the name the user knows
// a bitmap by, and the news that an animation was built. The textures panel implements it and is
// the current one while it lives, so that the editor does not reach back into the panel that
// opens it.
class AnimationEditorPanel {
public:
    // The textures panel of the workspace; none while no panel is up.
    static AnimationEditorPanel* Current() { return current_; }

    // A bitmap's name as the user knows it.
    virtual QString BitmapText(int32_t bitmap) const = 0;
    // The editor built the animation: a new one (added) or an edited one, now named name.
    virtual void AnimationBuilt(int32_t animation, const QString& name, bool added) = 0;

protected:
    AnimationEditorPanel() = default;
    ~AnimationEditorPanel() = default;
    AnimationEditorPanel(const AnimationEditorPanel&) = delete;
    AnimationEditorPanel& operator=(const AnimationEditorPanel&) = delete;
    static void SetCurrent(AnimationEditorPanel* panel) { current_ = panel; }

private:
    inline static AnimationEditorPanel* current_ = nullptr;
};
