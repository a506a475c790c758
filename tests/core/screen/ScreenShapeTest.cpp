// Components that adapt an object to the screen's shape when they start.
#include "tests/core/ComponentTestWorld.h"
#include "core/screen/AspectRatioDeactivator.h"
#include "core/screen/AspectRatioScaler.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Transform.h"

using componenttest::ComponentTest;

namespace {

class ScreenShape : public ComponentTest {};

} // namespace

TEST_F(ScreenShape, TheDeactivatorHidesItsObjectOnTheScreensItDoesNotSuit) {
    struct Case {
        int width, height;
        bool disableIfIPad;
        bool staysActive;
    };
    // The object goes when the answer to "is this a 4:3 landscape screen" equals disableIfIPad.
    // 2048/1536 is 1.33 and counts as 4:3; 1536/2048 is 0.75 and does not, so with the flag set
    // that object stays.
    const Case cases[] = {
        {2048, 1536, true, false},  // 4:3 landscape: the tablet-only hider goes
        {2048, 1536, false, true},
        {1920, 1080, true, true},
        {1920, 1080, false, false},  // kept only for 4:3
        {1536, 2048, true, true},    // 4:3 held upright is not the tablet shape
    };
    for (const Case& c : cases) {
        // The size has to be set before the step below, because the component looks at the screen
        // only when it starts.
        engine::Screen::SetSize(c.width, c.height);
        engine::GameObject& o = Make(std::string(R"({"components": {"AspectRatioDeactivator": {"disableIfIPad": )") +
                                     (c.disableIfIPad ? "true" : "false") + "}}}");
        EXPECT_TRUE(o.activeSelf()) << "decided only when it starts";
        world.Step();
        EXPECT_EQ(o.activeSelf(), c.staysActive) << c.width << "x" << c.height << " disableIfIPad " << c.disableIfIPad;
    }
}

TEST_F(ScreenShape, TheScalerAppliesEachRuleWhoseFactorIsSet) {
    // scale is the factor the rules should give, not the final scale of the object.
    struct Case {
        int width, height;
        const char* fields;
        float scale;
    };
    const Case cases[] = {
        {2048, 1536, R"("lessAspectRatio": 1.5, "multiplyScale": 0.8)", 0.8f},
        {1920, 1080, R"("lessAspectRatio": 1.5, "multiplyScale": 0.8)", 1.f},
        {2400, 1080, R"("greaterAspectRatio": 2, "multiplyScaleGreater": 1.25)", 1.25f},
        {1920, 1080, R"("greaterAspectRatio": 2, "multiplyScaleGreater": 1.25)", 1.f},
        // both rules can apply to one screen; a factor of 0 switches its rule off
        {2048, 1536, R"("lessAspectRatio": 1.5, "multiplyScale": 0.8, "greaterAspectRatio": 1, "multiplyScaleGreater": 0.5)", 0.4f},
        {2048, 1536, R"("lessAspectRatio": 1.5, "multiplyScale": 0)", 1.f},
    };
    // The ratio is width over height: 2048/1536 = 1.33 lies below 1.5, 1920/1080 = 1.78 does not,
    // and 2400/1080 = 2.22 lies above 2. In the case with both rules 1.33 is below 1.5 and above
    // 1, so the factors multiply: 0.8 * 0.5 = 0.4.
    for (const Case& c : cases) {
        engine::Screen::SetSize(c.width, c.height);
        // Starting from a scale of 2 shows that the factor multiplies the object's own scale: 0.8
        // must give 1.6, where overwriting would give 0.8.
        engine::GameObject& o = Make(std::string(R"({"transform": {"scale": 2}, "components": {"AspectRatioScaler": {)") +
                                     c.fields + "}}}");
        world.Step();
        EXPECT_NEAR(o.transform().localScale().x, 2.f * c.scale, 1e-5f) << c.width << "x" << c.height << " " << c.fields;
        // The depth is scaled as well, not just the plane of the screen.
        EXPECT_NEAR(o.transform().localScale().z, 2.f * c.scale, 1e-5f);
    }
}
