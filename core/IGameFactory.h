#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/math/Vector.h"
#include "engine/rx/Event.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace game {

class BasePopup;
class BuildingProfile;
class CharacterData;
class CharacterProfile;
class IBuildingView;
class ICharacterPopup;
class ICharacterStatusPopup;
class ICharacterView;
class ICustomObjectPopup;
class ICustomObjectView;
class IVanInteractionPopup;
class IObjectInteractionPopup;
class IGameController;
class IGameData;
class IBuilding;
class IGameStage;
class IOrder2;
class IPlayerData;
class IPlayerLogic;
enum class CharacterStatusType : int;

// Makes the game's scene objects and world-anchored popups from templates: the stages, the camp
// characters and buildings, the labels and bubbles that follow a world object on screen, the
// short info popup and the flying icons of collected resources. It keeps two registries: the camp
// character objects it made and the status popup of each character.
class IGameFactory {
public:
    // A callback of a bubble's tap.
    using Callback = std::function<void()>;

    virtual ~IGameFactory() = default;

    // The coin picture.
    virtual const engine::SpriteRef& HardCoinsIcon() const = 0;
    // When set, new buildings appear there; the factory never clears it (its owner does).
    virtual std::optional<engine::Vector3> PreferredBuildingPosition() const = 0;
    virtual void SetPreferredBuildingPosition(std::optional<engine::Vector3> position) = 0;
    // Raised with the character screen the factory opened.
    virtual engine::Event<BasePopup*>& OnPopupCreated() = 0;

    // From the camp's scene half when it starts: the parents of characters and buildings.
    virtual void SetRoots(engine::Transform* resRoot, engine::Transform* charRoot, engine::Transform* buildingsRoot) = 0;
    // From the player service's set-up, before any character or building is made.
    virtual void Setup(engine::Ref<IGameController> gameController, engine::Ref<IPlayerLogic> playerLogic) = 0;

    // Builds both parts of the stage from the templates `<stageName>_3d` and `<stageName>_2d`;
    // null (and nothing made) when either template is missing.
    virtual IGameStage* CreateGameStage(std::string_view stageName) = 0;
    // Whether both templates of that stage (and every template they place) read; logs what does
    // not. The start-up asks before it touches the profile.
    virtual bool CanCreateGameStage(std::string_view stageName) = 0;
    // A new building from its profile's template under `parent` (the buildings root when none),
    // at the preferred position or else by the storage building; null without a profile.
    virtual IBuildingView* CreateBuilding(const BuildingProfile* buildingProfile, engine::Transform* parent, bool isBuilt,
                                          int bLevel, const std::string& bId, bool showBuildingProcessingPopup) = 0;
    // The hint pointer over a node, on the default popup layer.
    virtual engine::GameObject* CreateHintPointer(engine::Transform& objectTransform) = 0;
    // The construction-progress bubble over a building.
    virtual BasePopup* CreateBuildingProcessPopup(engine::GameObject& building) = 0;
    // The healing bubble of one character over the building that heals it.
    virtual BasePopup* CreateHealingProcessPopup(engine::GameObject& building, CharacterData& charData) = 0;
    // A short message that fades out and removes itself.
    virtual void CreateInfoPopup(const std::string& infoText) = 0;

    // Status bubbles: at most one per character (an earlier one is destroyed); null without a character.
    virtual ICharacterStatusPopup* CreateCharacterStatusPopup(ICharacterView* character, CharacterStatusType statusType,
                                                             Callback callback, bool ignoreCharacterStatusIcon) = 0;
    virtual void ClearAllCharacterStatusPopups() = 0;
    // A status bubble over a bare node; not kept in the registry.
    virtual ICharacterStatusPopup* CreateStatusPopup(engine::Transform& targetTr, CharacterStatusType statusType,
                                                    Callback callback) = 0;
    // The character screen; raises OnPopupCreated.
    virtual ICharacterPopup* CreateCharacterPopup(ICharacterView& character) = 0;

    // The action bubble over a node (a little higher on a landscape screen); callback runs on a tap.
    virtual IObjectInteractionPopup* CreateObjectInteractionPopup(engine::Transform& objectTransform, float size,
                                                                 const std::string& text, const engine::SpriteRef& iconSprite,
                                                                 Callback callback) = 0;

    // The bubble over a building with its craft, upgrade and move buttons (a
    // BuildingInteractionPopup of the camp's screens); the callback runs on a tap of the bubble itself.
    virtual BasePopup* CreateBuildingInteractionPopup(IBuilding& building, Callback callback) = 0;
    // The building's own popup (its popup path: a BuildingPopup of the camp's screens), set up with
    // the building; the camera forgets where it looked before when `useNewFocus`. Null when the
    // building has no popup path or the path opens no building popup (logged).
    virtual BasePopup* CreatePopupForBuilding(IBuilding& building, bool useNewFocus) = 0;
    // The bubble of a camp object's state, made from the state's template on the template's own
    // popup layer, over `trObj`. It is not opened through the popup system (it is not in its list
    // and raises no opened event). Null (logged) when the template is missing or is no such bubble.
    virtual ICustomObjectPopup* CreateCustomObjectPopup(const engine::TemplateRef& popupTemplate,
                                                       engine::Transform& trObj) = 0;
    // The repaired van's bubble over the van, set up; null (logged) without its template.
    virtual IVanInteractionPopup* CreateVanInteractionPopup(ICustomObjectView& customObjectVan) = 0;

    // Labels on the first popup layer that follow a node.
    virtual engine::GameObject* CreateBuildingDynamicTitle(engine::Transform& targetTr) = 0;
    // The marker over a running order's target; destroying it removes the anchor it made there.
    virtual engine::GameObject* CreateOrderTargetIcon(engine::Transform& targetTr) = 0;
    // The order's progress over its target, higher than the marker; likewise with its anchor.
    virtual engine::GameObject* CreateOrderProgressLine(engine::Transform& targetTr, IOrder2* order) = 0;

    // The camp character of the record: the one already in the scene with that id, else a new one
    // from the profile's template; placed, set up, and hidden while it heals in a building.
    virtual engine::GameObject* CreateCharacter(CharacterData& charData, const CharacterProfile& charProfile,
                                                IPlayerData* pd, IGameData* gd) = 0;
    // Destroys, at once, every character object made or reused by CreateCharacter.
    virtual void ClearLocationCharacters() = 0;

    // One trunk of a cutscene's ring of `total`, at angle index × 360 / total around basePos (on the ground).
    virtual engine::GameObject* CreateMilitantStump(int index, engine::Vector3 basePos, int total, float spawnRadius) = 0;
    // Icons of collected items hop out of coreResourcePos and fly to targetPoint (counts[i] copies of sprites[i]).
    virtual void CreateCollectedResources(std::vector<engine::SpriteRef> takenItemSprites, std::vector<int> takenItemCounts,
                                          engine::Vector3 coreResourcePos, engine::Ref<engine::Transform> targetPoint,
                                          float scaleFactor) = 0;
};

} // namespace game
