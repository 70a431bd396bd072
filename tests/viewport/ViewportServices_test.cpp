#include "tests/viewport/ViewportWorldFixture.h"

#include <array>
#include <functional>

namespace {

using ViewportServices = ViewportWorldFixture;

// With fog on, the flat views (Top, Front, Right) show the cube as they do without fog, and the
// perspective view shows the fog, whether the four views are painted together or one alone; the
// world's fog is the same afterwards.
TEST_F(ViewportServices, FlatViewsStayClearOfTheFogThatThePerspectiveViewShows) {
    struct Painting {
        const char* name;
        std::function<void()> paint;
    };
    const Painting paintings[] = {
        {"all views", [] { UpdateCameras(); }},
        {"one view at a time",
         [] {
             for (int16_t i = 0; i < 4; ++i)
                 picWindow_Paint(i);
         }},
    };
    QOR_engine_set_atmospheric_effect(200, 60, 40);
    for (const Painting& p : paintings) {
        SCOPED_TRACE(p.name);
        const auto pictures = [&](double fog) {
            QOR_engine_set_atmospheric_effect_intensity(fog);
            p.paint();
            EXPECT_EQ(fog, QOR_engine_get_atmospheric_effect_intensity());
            std::array<QImage, 4> shown;
            for (int i = 0; i < 4; ++i)
                shown[i] = View(i)->PresentedPicture();
            return shown;
        };
        const std::array<QImage, 4> clear = pictures(0);
        const std::array<QImage, 4> fogged = pictures(0.05);
        for (const int flat : {0, 1, 3}) {
            ASSERT_FALSE(clear[flat].isNull());
            EXPECT_TRUE(clear[flat] == fogged[flat]) << "flat view " << flat;
        }
        EXPECT_FALSE(clear[2] == fogged[2]) << "the perspective view";
    }
}

} // namespace
