/*
 * Steps a model parsed from template text through simulated time and notes when its stretch state
 * hook is called, to check the spacing of the random trigger. One case names the state the model
 * idles in, the other a state it is not put into. The hook reads the test's own clock, which moves
 * on after each step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/rx/Owner.h"

namespace {

// A model on the character animator that is told to stretch now and then while in `state`.
engine::GameObject* Model(const std::string& state) {
    const std::string text = R"({"name": "Model", "components": {
        "Animator": {"_controller": "Animators/Character"},
        "AnimationRandomActionTrigger": {"_triggerName": "IdleStretch", "_stateName": ")" + state + R"("}}})";
    return engine::Instantiate(engine::TemplateAsset::Parse(text, "Test/Model", "Model.json"));
}

struct Recorder : engine::Trackable {
    std::vector<double> stretches;
};

} // namespace

TEST(AnimationRandomActionTrigger, FiresEverySixToEightSecondsOnlyInItsState) {
    struct Case {
        const char* state;
        bool fires;
    };
    for (const Case c : {Case{"Idle", true}, Case{"Walk", false}}) {
        SCOPED_TRACE(c.state);
        engine::ScopedAssetRoot assets{BRAMBLEHOLT_ASSETS_DIR};
        testsupport::TestWorld world;
        engine::GameObject* model = Model(c.state);
        ASSERT_NE(model, nullptr);
        Recorder recorder;
        double now = 0.0;
        model->GetComponent<engine::Animator>()->AddStateHook(&recorder, "IdleStretch",
                                                             [&](const engine::AnimatorStateInfo&) {
                                                                 recorder.stretches.push_back(now);
                                                             });
        // The clock advances after the step, so a call made during a step is noted with the time
        // the step began; the 0.05 s tolerances below absorb such offsets.
        for (int i = 0; i < 30 * 64; ++i) {
            world.Step();
            now += testsupport::TestWorld::kDt;
        }
        if (!c.fires) {
            EXPECT_TRUE(recorder.stretches.empty());
            continue;
        }
        ASSERT_GE(recorder.stretches.size(), 3u);
        // Starting from zero also holds the first stretch to the six to eight second wait.
        double previous = 0.0;
        for (double at : recorder.stretches) {
            EXPECT_GE(at - previous, 6.0 - 0.05);
            EXPECT_LE(at - previous, 8.0 + 0.05);
            previous = at;
        }
    }
}
