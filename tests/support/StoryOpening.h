#pragma once
// For tests of the camp that are not about the story's opening: a new profile whose story starts
// right after the opening cutscenes, so the camp stands as a player finds it when the opening is
// over (the storage up, the van in place) without playing half a minute of cutscenes first.
#include <string>

#include "TestWorld.h"
#include "data/saves/PlayerLogic.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace testsupport {

inline constexpr const char* kStoryRoot = "GameScenarioSystem";
inline constexpr const char* kLastOpeningStep = "CutsceneCreateStorage";

// The index of the story's first step after the opening; 0 when the scene has no opening.
inline int FirstStepAfterOpening(engine::Scene& scene) {
    engine::GameObject* story = scene.Find(kStoryRoot, true);
    for (size_t i = 0; story && i < story->childCount(); ++i) {
        if (story->GetChild(i)->GetName() == kLastOpeningStep) return static_cast<int>(i) + 1;
    }
    return 0;
}

// Steps the freshly loaded scene until the player service is about to start the story, and
// moves a new profile's story past the opening (and the bridge shown after it). Returns the seconds stepped.
inline double SkipStoryOpening(TestWorld& world, double maxSeconds = 5.0) {
    auto* player = world.scene().FindFirst<game::PlayerLogic>();
    double stepped = 0.0;
    while (player && !player->IsCallPending("StartScenario") && stepped < maxSeconds) {
        world.Step();
        stepped += TestWorld::kDt;
    }
    if (player && player->IsCallPending("StartScenario") && player->GameScenarioStep().Value() == 0) {
        player->SetScenarioStep(FirstStepAfterOpening(world.scene()));
        // and the first look at the bridge that follows the opening, which would carry the camera off
        player->SetParameter(game::IPlayerLogic::kShowBridgeParameter, "1", false);
    }
    return stepped;
}

} // namespace testsupport
