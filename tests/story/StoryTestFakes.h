/*
 * Stands in for the camp stage and the game controller with almost no behaviour, so that story
 * code can run without a real camp. Most calls do nothing or return null, an empty handle or a
 * fixed state. A test steers the controller through its public fields, `stage` and `battleOpen`,
 * and reads back from the stage what was asked of the display. The two are not linked: the
 * controller knows a stage only once the test assigns one.
 */
#pragma once
// The camp stage and the game controller as the story's dialogues and steps see them.
#include <memory>
#include <string>
#include <vector>

#include "core/IBattleScene.h"
#include "core/IGameController.h"
#include "core/IGameStage.h"
#include "core/popups/ICampUi.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "location/ICampStage.h"

namespace storytest {

// The camp stage: its head-up display, whose switches it records.
class CampStage : public engine::Component, public game::ICampStage, public game::ICampUi {
public:
    // Nothing here raises this event, not even EndStage; a test that needs a finished stage
    // invokes `finishedEvent` itself.
    engine::Event<std::string>& OnStageFinished() override { return finishedEvent; }
    game::Stage3d* GetStage3d() const override { return nullptr; }
    game::ObjectSelectorLocation* GetObjectSelectorLocation() const override { return nullptr; }
    game::CameraController2* GetCameraController() const override { return nullptr; }
    void StartStage() override {}
    void EndStage() override {}
    void SetStage3d(game::Stage3d*) override {}
    void GoToStage(std::string) override {}
    void Activate(bool) override {}
    void SetLocation(int, std::vector<std::shared_ptr<game::TileMapData>>) override {}
    bool Stage3dShown() const override { return false; }
    void SetCanSelect(bool) override {}
    // Keeps each request in call order, repeats included, so hiding and then showing leaves
    // {false, true}.
    void SetUiVisible(bool isVisible) override { uiVisible.push_back(isVisible); }
    engine::Event<std::string> finishedEvent;
    std::vector<bool> uiVisible;
};

// Gives Battle() something non-null to return; it ignores its setup.
class NoBattle : public game::IBattleController {
public:
    void Setup(engine::Component*) override {}
};

// The game controller in the camp, with a battle that a test can open.
class Controller : public engine::Component, public game::IGameController {
public:
    // This event and the two below are one and the same object, so invoking `e` reaches the
    // subscribers of all three.
    engine::Event<bool>& OnAdventureMapOpened() override { return e; }
    engine::Event<bool>& OnBattleOpened() override { return e; }
    engine::Event<bool>& OnLocationOpened() override { return e; }
    game::IGameStage* CurStage() const override { return stage; }
    game::GameState CurrentState() const override { return game::GameState::Location; }
    game::GameState PrevState() const override { return game::GameState::Location; }
    game::LocationStartParamT LocationStartParam() const override { return game::LocationStartParamT::None; }
    void SetLocationStartParam(game::LocationStartParamT) override {}
    engine::GameObject* AdventureMapController() const override { return nullptr; }
    void OpenLocation(int, std::vector<std::shared_ptr<game::TileMapData>>) override {}
    void OpenAdventureMap() override {}
    void OpenBattle(engine::Component*) override {}
    // An open battle means a non-null pointer. The method is const but must return a mutable
    // controller, hence the cast.
    game::IBattleController* Battle() const override { return battleOpen ? const_cast<NoBattle*>(&battle) : nullptr; }
    // The listener is dropped and the handle is empty, so a point-of-interest callback registered
    // here or below never runs.
    engine::Disposable AddInteractedWithPoiListener(PoiListener) override { return {}; }
    engine::Disposable AddVisitedPoiListener(PoiListener) override { return {}; }
    void EnableSelection(bool) override {}
    void SetUiVisible(bool, bool) override {}
    engine::Event<bool> e;
    NoBattle battle;
    bool battleOpen = false;
    // Set by the test and not owned; while it is null, CurStage() reports no stage.
    game::IGameStage* stage = nullptr;
};

} // namespace storytest
