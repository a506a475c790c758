// Components that move or turn their object by themselves.
#include "tests/core/ComponentTestWorld.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"

using componenttest::ComponentTest;

namespace {

class Motion : public ComponentTest {};

} // namespace

TEST_F(Motion, ARotatorTurnsByItsRatePerSecond) {
    engine::GameObject& o = Make(R"({"components": {"StartRotator": {"rotateValues": [0, 0, 90]}}})");
    world.StepSeconds(1.0);
    // The rate is in degrees: 90 a second for one second.
    EXPECT_NEAR(o.transform().localEulerAngles().z, 90.f, 0.01f);
}

TEST_F(Motion, AGroundRowJumpsBackWhenItPassesItsMark) {
    // end is the position after the whole run, with the jump included.
    struct Case {
        const char* what;
        const char* fields;
        engine::Vector3 end;
    };
    // 2.5 s at 64 frames a second; each row passes its mark on frame 129.
    const Case cases[] = {
        {"local y moving up", R"("offsetSpeed": [0, 2], "afterPosY": 4, "translateForY": -8)", {0.f, -3.f, 0.f}},
        {"local y moving down", R"("offsetSpeed": [0, -2], "afterPosY": -4, "translateForY": 8)", {0.f, 3.f, 0.f}},
        {"world x", R"("offsetSpeed": [-1, 0], "forY": false, "forX": true, "offsetForLocalPos": false, "afterPosX": -2, "translateForX": 4)",
         {1.5f, 0.f, 0.f}},
        {"still before its mark", R"("offsetSpeed": [0, 1], "afterPosY": 4, "translateForY": -8)", {0.f, 2.5f, 0.f}},
    };
    // The jump is added to the position reached and does not reset it. Moving up at 2 a second,
    // the row stands exactly at its mark of 4 after 128 frames and is past it one frame later; it
    // travels 5 in all, and 5 - 8 = -3. In the world x case -2.5 + 4 = 1.5.
    for (const Case& c : cases) {
        engine::GameObject& o = Make(std::string(R"({"components": {"GroundRowMover": {)") + c.fields + "}}}");
        world.StepSeconds(2.5);
        const engine::Vector3 p = o.transform().position();
        EXPECT_NEAR(p.x, c.end.x, 1e-4f) << c.what;
        EXPECT_NEAR(p.y, c.end.y, 1e-4f) << c.what;
        world.scene().DestroyNow(o);
    }
}

TEST_F(Motion, AStartMoverEntersFromItsStartPositionToWhereTheSceneHadIt) {
    engine::GameObject& o = Make(R"({"rect": {"anchoredPosition": [100, 50]},
                                     "components": {"StartMover": {"startAnchoredPos": [0, -300], "moveAfterTime": 0.5, "moveTime": 1}}})");
    auto* rect = dynamic_cast<engine::RectTransform*>(&o.transform());
    ASSERT_NE(rect, nullptr);
    world.Step();
    // The first frame puts the element at its start position, so the scene's position, [100, 50],
    // must have been remembered before that as the goal.
    EXPECT_EQ(rect->anchoredPosition(), (engine::Vector2{0.f, -300.f}));
    world.StepSeconds(0.4);
    EXPECT_EQ(rect->anchoredPosition(), (engine::Vector2{0.f, -300.f})) << "it waits first";
    // The wait ends at 0.5 s and the move at 1.5 s. The checks fall at about 0.4, 1.0 and 1.6 s:
    // waiting, under way and arrived.
    world.StepSeconds(0.6);
    // Both bounds are loose, so the test holds whatever curve the move follows between its ends.
    EXPECT_GT(rect->anchoredPosition().y, -300.f);
    EXPECT_LT(rect->anchoredPosition().y, 50.f);
    world.StepSeconds(0.6);
    // Compared exactly: the move has to finish on the goal itself, not merely near it.
    EXPECT_EQ(rect->anchoredPosition(), (engine::Vector2{100.f, 50.f}));
}
