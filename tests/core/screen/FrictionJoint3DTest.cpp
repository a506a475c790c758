/*
 * Checks that FrictionJoint3D multiplies both the linear and the angular velocity by one minus its
 * friction in each fixed step. Gravity is off, so friction alone changes the speeds.
 */
#include "engine/physics/Rigidbody.h"
#include "tests/core/ComponentTestWorld.h"

using componenttest::ComponentTest;

namespace {

class Friction : public ComponentTest {};

} // namespace

TEST_F(Friction, EachFixedStepTakesItsShareOffBothVelocities) {
    struct Case {
        const char* friction;
        int steps;
        float keep;
    };
    // The share is taken from what is left, so it compounds: 0.1 over two steps keeps 0.9 * 0.9 =
    // 0.81, and an x speed of 10 becomes 8.1, not 8.
    const Case cases[] = {{"0", 3, 1.f}, {"1", 1, 0.f}, {"0.1", 1, 0.9f}, {"0.1", 2, 0.81f}};
    for (const Case& c : cases) {
        engine::GameObject& o = Make(std::string(R"({"components": {"Rigidbody": {"useGravity": false, "velocity": [10, 0, -4],
            "angularVelocity": [0, 2, 0]}, "FrictionJoint3D": {"Friction": )") + c.friction + "}}}");
        auto& body = *o.GetComponent<engine::Rigidbody>();
        world.Step(c.steps, 0.02);  // one fixed step a frame
        EXPECT_NEAR(body.velocity().x, 10.f * c.keep, 1e-4f) << c.friction << " x" << c.steps;
        EXPECT_NEAR(body.velocity().z, -4.f * c.keep, 1e-4f) << c.friction << " x" << c.steps;
        EXPECT_NEAR(body.angularVelocity().y, 2.f * c.keep, 1e-4f) << c.friction << " x" << c.steps;
        world.scene().DestroyNow(o);
    }
}
