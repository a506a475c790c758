#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/IGameFactory.h"
#include "engine/async/Task.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace game {

class IUISystem;

// The scene service that makes the game's objects and world-anchored popups from templates.
class GameFactory : public engine::Component, public IGameFactory {
public:
    static constexpr std::string_view kScenePartSuffix = "_3d";
    static constexpr std::string_view kUIPartSuffix = "_2d";
    // Where the cutscene trunks go, found on first use.
    static constexpr std::string_view kAnimalsRootPath = "CommonResources/OtherObjects";
    // Else the home camp's part of the stage, below the stage root.
    static constexpr std::string_view kCampPartPath = "Location_3d/Camp";
    // Screen offsets of the labels over their node.
    static constexpr engine::Vector2 kTitleOffset{0.f, 130.f};
    static constexpr std::string_view kBuildingTitleAnchorName = "Building Title";
    static constexpr engine::Vector2 kLandscapeBubbleOffset{0.f, -20.f};
    static constexpr engine::Vector2 kOrderIconOffset{0.f, 130.f};
    static constexpr engine::Vector2 kOrderProgressOffset{0.f, 350.f};
    static constexpr std::string_view kOrderIconAnchorName = "OrderTargetIconLabel";
    static constexpr std::string_view kOrderProgressAnchorName = "OrderProgressIconLabel";
    // The flying icons: their size, hop and flight.
    static constexpr float kIconScale = 0.8f;
    static constexpr float kIconLargerSide = 0.5f;
    static constexpr float kHopSeconds = 0.5f;
    static constexpr float kHopHeight = 2.5f;
    static constexpr float kLandingRadius = 0.8f;
    static constexpr float kFlightDelay = 0.5f;
    static constexpr float kFlightSeconds = 0.7f;
    static constexpr float kFlightShrink = 0.7f;
    static constexpr int kBetweenIconsMs = 100;
    static constexpr int kStatePollMs = 300;
    static constexpr int kAfterBattleMs = 1000;

    // factory
    const engine::SpriteRef& HardCoinsIcon() const override { return _hardCoinsIcon; }
    std::optional<engine::Vector3> PreferredBuildingPosition() const override { return _preferredBuildingPosition; }
    void SetPreferredBuildingPosition(std::optional<engine::Vector3> position) override { _preferredBuildingPosition = position; }
    engine::Event<BasePopup*>& OnPopupCreated() override { return _onPopupCreated; }
    void SetRoots(engine::Transform* resRoot, engine::Transform* charRoot, engine::Transform* buildingsRoot) override;
    void Setup(engine::Ref<IGameController> gameController, engine::Ref<IPlayerLogic> playerLogic) override;
    IGameStage* CreateGameStage(std::string_view stageName) override;
    bool CanCreateGameStage(std::string_view stageName) override;
    IBuildingView* CreateBuilding(const BuildingProfile* buildingProfile, engine::Transform* parent, bool isBuilt, int bLevel,
                                  const std::string& bId, bool showBuildingProcessingPopup) override;
    engine::GameObject* CreateHintPointer(engine::Transform& objectTransform) override;
    BasePopup* CreateBuildingProcessPopup(engine::GameObject& building) override;
    BasePopup* CreateHealingProcessPopup(engine::GameObject& building, CharacterData& charData) override;
    void CreateInfoPopup(const std::string& infoText) override;
    ICharacterStatusPopup* CreateCharacterStatusPopup(ICharacterView* character, CharacterStatusType statusType,
                                                     Callback callback, bool ignoreCharacterStatusIcon) override;
    void ClearAllCharacterStatusPopups() override;
    ICharacterStatusPopup* CreateStatusPopup(engine::Transform& targetTr, CharacterStatusType statusType,
                                            Callback callback) override;
    ICharacterPopup* CreateCharacterPopup(ICharacterView& character) override;
    IObjectInteractionPopup* CreateObjectInteractionPopup(engine::Transform& objectTransform, float size, const std::string& text,
                                                         const engine::SpriteRef& iconSprite, Callback callback) override;
    BasePopup* CreateBuildingInteractionPopup(IBuilding& building, Callback callback) override;
    BasePopup* CreatePopupForBuilding(IBuilding& building, bool useNewFocus) override;
    ICustomObjectPopup* CreateCustomObjectPopup(const engine::TemplateRef& popupTemplate, engine::Transform& trObj) override;
    IVanInteractionPopup* CreateVanInteractionPopup(ICustomObjectView& customObjectVan) override;
    engine::GameObject* CreateBuildingDynamicTitle(engine::Transform& targetTr) override;
    engine::GameObject* CreateOrderTargetIcon(engine::Transform& targetTr) override;
    engine::GameObject* CreateOrderProgressLine(engine::Transform& targetTr, IOrder2* order) override;
    engine::GameObject* CreateCharacter(CharacterData& charData, const CharacterProfile& charProfile, IPlayerData* pd,
                                        IGameData* gd) override;
    void ClearLocationCharacters() override;
    engine::GameObject* CreateMilitantStump(int index, engine::Vector3 basePos, int total, float spawnRadius) override;
    void CreateCollectedResources(std::vector<engine::SpriteRef> takenItemSprites, std::vector<int> takenItemCounts,
                                  engine::Vector3 coreResourcePos, engine::Ref<engine::Transform> targetPoint,
                                  float scaleFactor) override;

    // services
    void Inject();

    // engine
    void OnStart() override { Inject(); }
    void Reflect(engine::Fields& f) override;

private:
    // A popup opened by path that must carry the interface I; null (logged, destroyed) otherwise.
    template <class I> I* OpenPopupAs(std::string_view path, BasePopup*& popup);
    // Keeps a UI element over the node on screen, seen by the main camera.
    static void Follow(engine::GameObject& ui, engine::Transform& target, engine::Vector2 offset = {});
    // A bubble the player taps: it follows its object but stays wholly on the screen.
    static void FollowInside(engine::GameObject& ui, engine::Transform& target, engine::Vector2 offset = {});
    // An empty child of the target at its position, and a copy of the label template on the
    // first popup layer that follows the target; null (and no anchor left) when there is no copy.
    engine::GameObject* CreateAnchoredLabel(const engine::TemplateRef& label, engine::Transform& targetTr,
                                            std::string_view anchorName, engine::Vector2 offset,
                                            engine::GameObject*& anchor);
    engine::Task<> CollectedResources(std::vector<engine::SpriteRef> sprites, std::vector<int> counts,
                                      engine::Vector3 corePos, engine::Ref<engine::Transform> target, float scaleFactor);
    void LaunchIcon(const engine::SpriteRef& sprite, engine::Vector3 corePos, engine::Ref<engine::Transform> target,
                    float scaleFactor);

    engine::Ref<IUISystem> uiSystem;
    engine::Ref<engine::GameObject> _stageRoot3D;
    engine::Ref<engine::GameObject> _stageRootUI;
    engine::Ref<engine::GameObject> _rootCommonUI;  // kept for the scene data; nothing reads it
    engine::Ref<engine::Transform> _resourcesRoot;  // kept; nothing reads it
    engine::Ref<engine::Transform> _charactersRoot;
    engine::Ref<engine::Transform> _buildingsRoot;
    engine::TemplateRef _hintPointerTemplate;
    engine::TemplateRef cinematicTrunkTemplate;
    engine::TemplateRef buildingDynTitleTemplate;
    engine::TemplateRef orderTargetIconTemplate;
    engine::TemplateRef orderTargetProgressLineTemplate;
    engine::TemplateRef _resourceCollectedTemplate;
    engine::SpriteRef _hardCoinsIcon;
    std::optional<engine::Vector3> _preferredBuildingPosition;
    engine::Event<BasePopup*> _onPopupCreated;
    engine::Ref<IPlayerLogic> _playerLogic;
    engine::Ref<IGameController> _gameController;
    std::vector<engine::Ref<engine::GameObject>> charObjsCache;
    engine::Ref<engine::GameObject> animalsRoot;
    std::map<std::string, engine::Ref<engine::GameObject>> charStatusPopups;
};

} // namespace game
