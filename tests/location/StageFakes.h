/*
 * Stands in for the factory and the controller that the camp's code calls, so a test can drive
 * that code and then read back what it asked for. Calls arrive through the game's own interfaces
 * and end up in public fields; most creation calls simply answer null. Bubbles are the exception:
 * the factory makes them as scene objects, wires the caller's callback to their click event and
 * keeps a reference, through which a test taps them or sees that they have gone.
 */
#pragma once
// Doubles for the camp stage's tests: a factory that records the roots it is handed and the
// bubbles it opens (each a real scene object that follows its target), and nothing else.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/ICharacterStatusPopup.h"
#include "core/IGameController.h"
#include "core/IGameFactory.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace stagetest {

// A bubble that remembers what it follows and raises its tap when asked.
class TestBubble : public engine::Component, public game::IObjectInteractionPopup {
public:
    // The icon and the size are dropped, so a test can check only the target and the label.
    void Setup(const engine::SpriteRef&, float, engine::Transform* objTr, const std::string& label) override {
        target = engine::Ref<engine::Transform>(objTr);
        text = label;
    }
    engine::Event<>& OnClicked() override { return clicked; }
    // Null once the followed object has been destroyed, because the target is held as a Ref and
    // not as a raw pointer.
    engine::Transform* ObjectTr() const override { return target.Get(); }
    // Runs the handlers and leaves the bubble open; closing it is up to the handler.
    void OnClick() override { clicked.Invoke(); }
    void SetHighlightActive(bool on) override { highlighted = on; }
    bool highlighted = false;
    engine::Ref<engine::Transform> target;
    std::string text;
    engine::Event<> clicked;
};

// A status bubble over a bare node: what it hangs over, its status, and its tap.
class TestStatusBubble : public engine::Component, public game::ICharacterStatusPopup {
public:
    // Keeps the status alone. The last argument is ignored, so the bubble stays open after a tap
    // until SetCloseOnClick(true) is called.
    void Setup(game::ICharacterView*, game::CharacterStatusType type, bool) override { statusType = type; }
    engine::Event<>& OnClicked() override { return clicked; }
    void SetCloseOnClick(bool value) override { closeOnClick = value; }
    // A player's tap: its handlers, then the bubble closes when it was told to.
    void Tap() {
        // The handlers run first, while the bubble still exists, and closeOnClick is read after
        // them, so a handler can still change whether this tap closes it.
        clicked.Invoke();
        if (closeOnClick) scene().Destroy(gameObject());
    }
    // Filled in by CreateStatusPopup, since Setup is given no transform.
    engine::Ref<engine::Transform> target;
    game::CharacterStatusType statusType{};
    bool closeOnClick = false;
    engine::Event<> clicked;
};

// A test that needs one of the null answers to be real derives from this class and overrides that
// one call, as a test of new buildings does with CreateBuilding.
class TestFactory : public engine::Component, public game::IGameFactory {
public:
    const engine::SpriteRef& HardCoinsIcon() const override { return icon; }
    game::BasePopup* CreateBuildingInteractionPopup(game::IBuilding&, Callback) override { return nullptr; }
    game::ICustomObjectPopup* CreateCustomObjectPopup(const engine::TemplateRef&, engine::Transform&) override { return nullptr; }
    game::IVanInteractionPopup* CreateVanInteractionPopup(game::ICustomObjectView&) override { return nullptr; }
    engine::GameObject* CreateOrderTargetIcon(engine::Transform&) override { return nullptr; }
    engine::GameObject* CreateOrderProgressLine(engine::Transform&, game::IOrder2*) override { return nullptr; }
    // No position is ever preferred: the setter below drops its value, so a caller has to find a
    // place by itself.
    std::optional<engine::Vector3> PreferredBuildingPosition() const override { return std::nullopt; }
    void SetPreferredBuildingPosition(std::optional<engine::Vector3>) override {}
    engine::Event<game::BasePopup*>& OnPopupCreated() override { return created; }
    // The pointers are kept raw for comparing identity, and are valid only while the stage's
    // objects live. The counter shows a second hand-over even when it brings the same three roots.
    void SetRoots(engine::Transform* res, engine::Transform* chars, engine::Transform* buildings) override {
        resourcesRoot = res;
        charactersRoot = chars;
        buildingsRoot = buildings;
        ++rootsHanded;
    }
    void Setup(engine::Ref<game::IGameController>, engine::Ref<game::IPlayerLogic>) override {}
    game::IGameStage* CreateGameStage(std::string_view) override { return nullptr; }
    bool CanCreateGameStage(std::string_view) override { return false; }
    game::IBuildingView* CreateBuilding(const game::BuildingProfile*, engine::Transform*, bool, int, const std::string&,
                                        bool) override {
        return nullptr;
    }
    engine::GameObject* CreateHintPointer(engine::Transform&) override { return nullptr; }
    game::BasePopup* CreateBuildingProcessPopup(engine::GameObject&) override { return nullptr; }
    game::BasePopup* CreatePopupForBuilding(game::IBuilding&, bool) override { return nullptr; }
    game::BasePopup* CreateHealingProcessPopup(engine::GameObject&, game::CharacterData&) override { return nullptr; }
    // Records the text and opens nothing, so infoTexts holds the messages in the order they were
    // asked for.
    void CreateInfoPopup(const std::string& text) override { infoTexts.push_back(text); }
    game::ICharacterStatusPopup* CreateCharacterStatusPopup(game::ICharacterView*, game::CharacterStatusType, Callback,
                                                           bool) override {
        return nullptr;
    }
    void ClearAllCharacterStatusPopups() override { ++statusPopupsCleared; }
    // Unlike CreateCharacterStatusPopup, which answers null, this opens a bubble, because it hangs
    // over a bare transform and needs no character.
    game::ICharacterStatusPopup* CreateStatusPopup(engine::Transform& targetTr, game::CharacterStatusType type,
                                                   Callback callback) override {
        auto* bubble = scene().CreateGameObject("StatusBubble").AddComponent<TestStatusBubble>();
        bubble->target = engine::Ref<engine::Transform>(&targetTr);
        bubble->Setup(nullptr, type, true);
        // An empty callback is not subscribed, so tapping such a bubble calls nothing. The
        // subscription is tied to the bubble's own object and not to the factory, which outlives
        // it.
        if (callback) bubble->clicked.Subscribe(std::move(callback)).AddTo(bubble->gameObject());
        statusBubbles.push_back(engine::Ref<TestStatusBubble>(bubble));
        return bubble;
    }
    std::vector<engine::Ref<TestStatusBubble>> statusBubbles;  // every bubble opened, live or gone
    // The null answer means no popup appears; the count is the only trace of the request.
    game::ICharacterPopup* CreateCharacterPopup(game::ICharacterView&) override {
        ++characterPopups;
        return nullptr;
    }
    game::IObjectInteractionPopup* CreateObjectInteractionPopup(engine::Transform& objectTransform, float size,
                                                                const std::string& text, const engine::SpriteRef& iconSprite,
                                                                Callback callback) override {
        auto* bubble = scene().CreateGameObject("Bubble").AddComponent<TestBubble>();
        bubble->Setup(iconSprite, size, &objectTransform, text);
        if (callback) bubble->clicked.Subscribe(std::move(callback)).AddTo(bubble->gameObject());
        // Entries are never taken out, so the size counts the bubbles opened so far, while a
        // closed one stays in the list as an empty reference.
        bubbles.push_back(engine::Ref<TestBubble>(bubble));
        return bubble;
    }
    engine::GameObject* CreateBuildingDynamicTitle(engine::Transform&) override { return nullptr; }
    engine::GameObject* CreateCharacter(game::CharacterData&, const game::CharacterProfile&, game::IPlayerData*,
                                        game::IGameData*) override {
        return nullptr;
    }
    void ClearLocationCharacters() override {}
    engine::GameObject* CreateMilitantStump(int, engine::Vector3, int, float) override { return nullptr; }
    void CreateCollectedResources(std::vector<engine::SpriteRef>, std::vector<int>, engine::Vector3,
                                  engine::Ref<engine::Transform>, float) override {}

    // The bubbles still open.
    std::vector<TestBubble*> OpenBubbles() const {
        std::vector<TestBubble*> open;
        for (const auto& bubble : bubbles) {
            // Destruction is deferred, so a bubble closed this frame still resolves and has to be
            // left out by its pending flag. The reference is tested first because a bubble already
            // gone cannot be asked. With three opened, one pending and one gone, the result holds
            // one.
            if (bubble && !bubble->gameObject().IsDestroyPending()) open.push_back(bubble.Get());
        }
        return open;
    }

    engine::SpriteRef icon;
    // Nothing in this class raises it, not even when a bubble is opened; a test that needs the
    // event invokes it itself.
    engine::Event<game::BasePopup*> created;
    engine::Transform* resourcesRoot = nullptr;
    engine::Transform* charactersRoot = nullptr;
    engine::Transform* buildingsRoot = nullptr;
    int rootsHanded = 0;
    int statusPopupsCleared = 0;
    int characterPopups = 0;
    std::vector<std::string> infoTexts;
    std::vector<engine::Ref<TestBubble>> bubbles;
};

// The game controller as far as the camp stage asks it: the start parameter and the map.
class TestController : public engine::Component, public game::IGameController {
public:
    engine::Event<bool>& OnAdventureMapOpened() override { return mapOpened; }
    engine::Event<bool>& OnBattleOpened() override { return battleOpened; }
    engine::Event<bool>& OnLocationOpened() override { return locationOpened; }
    game::IGameStage* CurStage() const override { return nullptr; }
    // Both states are fixed at Location and stay so after OpenAdventureMap or OpenBattle is
    // called.
    game::GameState CurrentState() const override { return game::GameState::Location; }
    game::GameState PrevState() const override { return game::GameState::Location; }
    // Reading does not clear the parameter: it keeps its value until the next set.
    game::LocationStartParamT LocationStartParam() const override { return startParam; }
    void SetLocationStartParam(game::LocationStartParamT value) override { startParam = value; }
    engine::GameObject* AdventureMapController() const override { return nullptr; }
    void OpenLocation(int, std::vector<std::shared_ptr<game::TileMapData>>) override {}
    // Only counts the request. mapOpened is not raised, so listeners hear of the map only when a
    // test invokes that event.
    void OpenAdventureMap() override { ++mapOpenings; }
    void OpenBattle(engine::Component*) override {}
    game::IBattleController* Battle() const override { return nullptr; }
    // The listener is dropped and the returned handle is empty, so callbacks for points of
    // interest are never called here.
    engine::Disposable AddInteractedWithPoiListener(PoiListener) override { return {}; }
    engine::Disposable AddVisitedPoiListener(PoiListener) override { return {}; }
    void EnableSelection(bool) override {}
    void SetUiVisible(bool, bool) override {}

    engine::Event<bool> mapOpened, battleOpened, locationOpened;
    game::LocationStartParamT startParam = game::LocationStartParamT::None;
    int mapOpenings = 0;
};

} // namespace stagetest
