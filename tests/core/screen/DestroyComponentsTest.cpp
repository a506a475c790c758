// The components that remove objects: at once, after a time, or on request.
#include "tests/core/ComponentTestWorld.h"
#include "core/screen/DestroyObject.h"
#include "engine/reflect/Fields.h"

using componenttest::ComponentTest;

namespace {

class Removal : public ComponentTest {};

} // namespace

// The Ref reads false once its object is destroyed, so it can be asked after the frame in which a
// plain reference would already dangle.
TEST_F(Removal, AnObjectMarkedToGoOnCreationIsGoneAfterItsFirstFrame) {
    engine::Ref<engine::GameObject> o(&Make(R"({"components": {"DestroyObjectOnAwake": {}}})"));
    world.Step();
    EXPECT_FALSE(o);
}

TEST_F(Removal, ATimedObjectGoesAfterItsDelay) {
    engine::Ref<engine::GameObject> o(&Make(R"({"components": {"DestroyTimer": {"destroyAfter": 0.5}}})"));
    // The checks fall at 0.45 s and 0.55 s, on either side of the 0.5 s delay, so the result does
    // not hang on a single frame.
    world.StepSeconds(0.45);
    EXPECT_TRUE(o);
    world.StepSeconds(0.1);
    EXPECT_FALSE(o);
}

TEST_F(Removal, OnDoRemovesTheTargetOnceAndIsCallableByName) {
    engine::GameObject& root = Make(R"({"components": {"DestroyObject": {"target": "#t"}},
                                        "children": [{"name": "Target", "id": "t"}]})");
    engine::Ref<engine::GameObject> target(root.Find("Target"));
    ASSERT_TRUE(target);
    EXPECT_EQ(engine::InvokeMethod(root, "OnDo"), 1);
    world.Step();
    EXPECT_FALSE(target);
    // The target is already gone, so this second call must do nothing; in particular it must not
    // remove its own object instead, which is why the root is checked.
    root.GetComponent<game::DestroyObject>()->OnDo();  // nothing left to remove
    world.Step();
    EXPECT_TRUE(root.IsAlive());
}
