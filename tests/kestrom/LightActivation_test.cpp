// When the renderer takes up a light's settings: at once until the light is first activated,
// then at each activation, or at every render while the light is activated before each render.
#include "RenderScene.h"

namespace {

uint32_t Rgb(int r, int g, int b) {
    return static_cast<uint32_t>(r << 16 | g << 8 | b);
}

// A white square ahead of the camera, lit by one directional light straight along the view.
class LightActivation : public RenderScene {
protected:
    void SetUp() override {
        RenderScene::SetUp();
        const int32_t g = QOR_group_create("g");
        Square(g, 10, 0, 0, 4, 200, 200, 200);
        const double at[3] = {0, 0, 0};
        light = QOR_light_create("sun", at);
        QOR_light_set_type_of_light(light, 1 | 16);
        const double straight[3] = {1, 0, 0};
        QOR_light_set_direction(light, straight);
    }
    void SetColour(int r, int g, int b) const {
        const uint8_t rgb[3] = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
        QOR_light_set_color(light, rgb);
    }
    uint32_t Centre() { return RenderedPixel(32, 24); }

    int32_t light = 0;
};

TEST_F(LightActivation, ALightNeverActivatedShinesWithItsCurrentSettings) {
    EXPECT_EQ(Rgb(200, 200, 200), Centre());
    SetColour(255, 0, 0);
    EXPECT_EQ(Rgb(200, 0, 0), Centre());
}

TEST_F(LightActivation, AnActivatedLightKeepsItsSettingsUntilTheNextActivation) {
    ASSERT_EQ(1, QOR_light_activate(light, 0));
    SetColour(255, 0, 0);
    QOR_light_set_diffuse(light, 0.5);
    EXPECT_EQ(Rgb(200, 200, 200), Centre());
    ASSERT_EQ(1, QOR_light_activate(light, 0));
    EXPECT_EQ(Rgb(100, 0, 0), Centre());
    // Switching off and on takes effect at once.
    QOR_light_disable(light, 1);
    EXPECT_EQ(Rgb(200, 200, 200), Centre()); // no enabled light: unlit
    QOR_light_disable(light, 0);
    EXPECT_EQ(Rgb(100, 0, 0), Centre());
    // The settings read back are the ones set, activated or not.
    SetColour(0, 255, 0);
    uint8_t rgb[3] = {};
    QOR_light_get_color(light, rgb);
    EXPECT_EQ(255, rgb[1]);
    EXPECT_EQ(Rgb(100, 0, 0), Centre());
    EXPECT_EQ(0, QOR_light_activate(light + 1000, 0));
}

TEST_F(LightActivation, ALightActivatedBeforeEachRenderFollowsEveryChangeAndStaysWhenTheMarkGoes) {
    QOR_light_activate(light, 0);
    ASSERT_EQ(1, QOR_light_activate_before_each_render(light, 1, 0));
    SetColour(0, 0, 255);
    EXPECT_EQ(Rgb(0, 0, 200), Centre());
    SetColour(0, 255, 0);
    EXPECT_EQ(Rgb(0, 200, 0), Centre());
    // Clearing the mark keeps the light as last rendered; later changes wait for an activation.
    ASSERT_EQ(1, QOR_light_activate_before_each_render(light, 0, 0));
    EXPECT_EQ(Rgb(0, 200, 0), Centre());
    SetColour(255, 255, 255);
    EXPECT_EQ(Rgb(0, 200, 0), Centre());
    QOR_light_activate(light, 0);
    EXPECT_EQ(Rgb(200, 200, 200), Centre());
}

} // namespace
