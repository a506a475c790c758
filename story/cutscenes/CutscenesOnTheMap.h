#pragma once
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/async/Task.h"
#include "engine/math/Vector.h"
#include "engine/scene/Ref.h"
#include "story/scenario/GameScenarioStepBase.h"

namespace engine {
class Transform;
}

namespace game {

class CameraController2;
class IGameController;

// The cutscenes that play on the adventure map. Each waits (looking every half second) for what
// it shows, lifts the fog there and moves the map's camera; they change nothing in the profile.
class MapCutsceneBase : public GameScenarioStepBase {
public:
    void ActivateNow() override;
    void Reflect(engine::Fields& f) override;

protected:
    virtual const char* AnalyticsId() const = 0;
    // The transform the timeline shows, or null while it is not there.
    virtual engine::Transform* FindTarget() = 0;
    virtual engine::Task<> PlayCutscene() = 0;
    void Find();
    // The fog of the map, if the scene holds one, cleared around the target.
    void ClearFog();

    engine::Ref<engine::Transform> _target;
    engine::Ref<CameraController2> cameraController;
    IGameController* _gameController = nullptr;
};

// A map object tagged in the scene, found among the active hintable objects.
class MapTaggedCutsceneBase : public MapCutsceneBase {
public:
    void Reflect(engine::Fields& f) override;

protected:
    engine::Transform* FindTarget() override;
    std::string hintableObjectTag;
};

// The bridge: fog cleared, the camera holds on it for three seconds, then goes back.
class CutsceneShowBrokenBridge : public MapTaggedCutsceneBase {
protected:
    const char* AnalyticsId() const override { return "show_broken_bridge"; }
    engine::Task<> PlayCutscene() override;
};

// The castle: fog cleared, the camera glides there and stays a moment; it cannot be dragged meanwhile.
class CutsceneShowCastle : public MapTaggedCutsceneBase {
protected:
    const char* AnalyticsId() const override { return "show_castle"; }
    engine::Task<> PlayCutscene() override;
};

// The stumps attack the castle: the camera glides there, the stump points show one by one, each
// with a lightning strike, the story's stump and boss parameters are saved, the first boss shows,
// the map takes its points again, and the camera glides back. Taps and drags are held meanwhile.
class CutsceneShowCastleWithBattle : public MapTaggedCutsceneBase {
public:
    void Reflect(engine::Fields& f) override;

protected:
    const char* AnalyticsId() const override { return "show_castle_with_battle"; }
    engine::Task<> PlayCutscene() override;
    engine::Task<> PlayShowStumpsCutscene();
    engine::TemplateRef lightningTemplate;
    engine::TemplateRef lightningFlashTemplate;
    // Only its length is read: how many stump points show at most.
    std::vector<engine::Vector3> stumpPositions;
};

// Back from the castle to the van.
class CutsceneShowCastleBack : public MapCutsceneBase {
protected:
    const char* AnalyticsId() const override { return "show_castle_back"; }
    engine::Transform* FindTarget() override;
    engine::Task<> PlayCutscene() override;
};

// Any tagged object: fog cleared, a glide there, a stay of showTime seconds and a glide back,
// with taps and drags held meanwhile.
class CutsceneShowHintableObject : public MapTaggedCutsceneBase {
public:
    void Reflect(engine::Fields& f) override;

protected:
    const char* AnalyticsId() const override { return nameForAnalytics.c_str(); }
    engine::Task<> PlayCutscene() override;
    std::string nameForAnalytics;
    float showTime = 1.f;
};

} // namespace game
