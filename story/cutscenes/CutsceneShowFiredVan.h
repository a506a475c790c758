#pragma once
#include "engine/async/Task.h"
#include "engine/scene/Ref.h"
#include "story/scenario/GameScenarioStepBase.h"

namespace game {

class CameraController2;
class CustomObjectVan;

// The camera glides to the camp's van and stays a moment. It locks nothing itself.
class CutsceneShowFiredVan : public GameScenarioStepBase {
public:
    static constexpr const char* kAnalyticsId = "show_fired_van";

    void ActivateNow() override;
    // Called by name every half second until the van is there.
    void FindVan();

    // engine
    void Reflect(engine::Fields& f) override;

private:
    engine::Task<> PlayCutscene();

    engine::Ref<CustomObjectVan> objVan;
    engine::Ref<CameraController2> cameraController;
};

} // namespace game
