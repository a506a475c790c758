#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "characters/CharacterState.h"
#include "characters/IPushableCharacter.h"
#include "characters/OrderRef.h"
#include "core/ICharacterView.h"
#include "core/IHintable.h"
#include "core/ISelectable.h"
#include "core/statemachine/BaseStateMachine.h"
#include "data/items/IItem.h"
#include "data/items/ItemEnums.h"
#include "data/orders/IOrder2.h"
#include "engine/assets/AssetRef.h"
#include "engine/physics/ITriggerListener.h"
#include "engine/rx/Disposable.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider;
class RenderComponent;
class Transform;
} // namespace engine

namespace game {

class AnimationActionHandler;
class BasePopup;
class CharacterAnimationController;
class CharacterData;
class CharacterMovement;
class CharacterPropActivator;
class CharacterProfile;
class HintPointer;
class ICharacterStatusPopup;
class IGameData;
class IGameFactory;
class IHintSystem;
class IPlayerData;
class IPlayerLogic;
class Storage;
enum class CharacterStatusType;

// One camp character in the scene. Its state machine (the states of CharacterState) decides what
// it visibly does; as an order actor it turns each stage an order starts into one of those
// states and reports back when the state's work is done; it is tapped and pointed at like any
// camp object, shows a status bubble when something blocks it, steps idle characters out of its
// way and carries its share of a won camp's loot home.
class CharacterView : public BaseStateMachine,
                      public ICharacterView,
                      public ISelectable,
                      public IHintable,
                      public IOrder2Actor,
                      public IPushableCharacter,
                      public engine::ITriggerListener {
public:
    static constexpr float kEndReachedDistance = 0.5f;
    static constexpr float kStatusCheckDelay = 1.5f;
    static constexpr float kEatingSeconds = 5.f;

    // Whether the camp stage shows its interaction hint on this character.
    bool showInteractionHint = false;

    // set-up
    void SetProfile(const CharacterProfile& profile) override;
    void Setup(IPlayerData* pd, IGameData* gd, IPlayerLogic* pl) override;
    // The services the composition root would give; in tests and tools, set by hand.
    void SetServices(IGameFactory* gameFactory, IHintSystem* hintSystem);
    void Inject();

    // ICharacterView
    const std::string& Id() const override { return _id; }
    void SetStatusPopup(BasePopup* statusPopup) override;

    // ISelectable
    const engine::SpriteRef& InteractionSprite() const override { return _interactionSprite; }
    // Removes the hint pointer.
    void Select() override;
    void Deselect() override {}
    float InteractionIconSize() const { return _interactionIconSize; }

    // IHintable
    engine::Transform* PointerPoint() override;
    bool ShowInteractionHint() const override { return showInteractionHint; }
    void SetShowInteractionHint(bool value) override { showInteractionHint = value; }
    void SetHintPointer(HintPointer* pointer) override;
    void RemoveHintPointer() override;

    // IOrder2Actor
    engine::Event<IOrder2*>& OnStartOrder() override { return _onStartOrder; }
    const std::string& ActorId() const override { return _id; }
    // StorageIsFull while it carries loot home, so the scheduler gives it no work meanwhile.
    Order2ActorStatus StatusActor() const override;
    IOrder2* StatusOrder() const override { return _statusOrder.Get(); }
    IOrder2* MyOrder() const override { return _myOrder.Get(); }
    engine::Vector3 Position() const override;
    bool StageStarted() const override { return _stageStarted; }
    bool StageCompleted() const override { return _stageCompleted; }
    void ClearStageFlags() override;
    void ClearStatus() override;
    void SetStatus(Order2ActorStatus status, IOrder2* statusOrder) override;
    void StartStage(IOrder2* order, IOrder2Stage* stage) override;
    void RestoreForOrder(IOrder2* order, std::optional<engine::Vector3> pos, std::optional<engine::Vector3> rot) override;
    // The walk itself moves the character.
    void SetPosition(engine::Vector3) override {}
    void ApplyStateFrom(const IOrder2Actor& srcActor) override;
    void ResetLastActionTime(float actionTime) override;
    float GetMoveSpeed() const override;
    float GetMiningTime(float resMiningTime) const override;
    float GetCraftingTime(float resCraftingTime) const override;
    float GetBuildingTime(float resBuildingTime) const override;
    float GetToolDamage(float inDamage) const override;
    float GetEnergyWithConsumptionFactor(float energy) override;
    std::optional<ServerPlayerOrderActor2> SerializeActor() const override;
    // A camp character never restores itself from a record: it takes over from a stand-in.
    void DeserializeActor(const ServerPlayerOrderActor2&, IOrder2*, CharacterData*) override {}

    // IPushableCharacter
    bool IsCarryingPvPLoot() const override;
    bool IsWaitingForWork() const override;

    // what the states report and use
    // The state's work is done: the order moves on, unless the storage cannot take what the
    // character carries back (it then waits there, StorageIsFull).
    void CompleteCurrentStage();
    void UpdateCharacterStatus();
    CharacterState CurrentState() const { return static_cast<CharacterState>(State()); }
    CharacterData* Data() const;
    const CharacterProfile* Profile() const { return _characterProfile; }
    CharacterMovement* Movement() const { return _characterMovement.Get(); }
    CharacterAnimationController* AnimationController() const { return _animationController.Get(); }
    AnimationActionHandler* ActionHandler() const { return _animationActionHandler.Get(); }
    CharacterPropActivator* PropActivator() const { return _propActivator.Get(); }
    engine::Transform* ResourceCollectPoint();
    // The player's default storage; none before the profile has one.
    Storage* DefaultStorage() const;
    IGameData* GameData() const { return _gameData.Get(); }
    IPlayerData* PlayerData() const { return _playerData.Get(); }
    IPlayerLogic* PlayerLogic() const { return _playerLogic.Get(); }
    IGameFactory* GameFactory() const { return _gameFactory.Get(); }
    IHintSystem* HintSystem() const { return _hintSystem.Get(); }

    // bubble taps and screens
    // The storage building's popup, its first locked slot lit: where more room is bought.
    void OpenStorageWithLockedSlot();
    void PlayFullStorageReaction();
    void PlayNoToolReaction();
    // The heal hint joins with the character hints; until then the wounded bubble's tap opens
    // the character screen, where the player sees the wound.
    void PlayWoundedReaction();
    void OpenCharacterPopup();
    // Closes the bubble unless it still tells the truth (hungry at no energy, wounded at no hit
    // points).
    void ClearStatusPopup();
    BasePopup* StatusPopup() const { return _statusPopup.Get(); }
    std::optional<CharacterStatusType> StatusPopupType() const;
    // A status bubble through the factory (which keeps one per character); none without one.
    ICharacterStatusPopup* OpenStatusPopup(CharacterStatusType type, std::function<void()> callback, bool ignoreStatusIcon);
    // The tool the last stopped order needed (Nothing when none), and that tool's icon.
    EquipmentType NoEquipmentType() const { return _noEquipmentType; }
    const engine::SpriteRef& StatusIcon() const { return _statusIcon; }

    // the character's own actions
    void Feed();
    void Cook(float seconds);
    void PlayAnimation(const std::string& triggerName);

    // IStateMachine: a request made before the machine starts is kept rather than replaced by
    // the first Idle.
    void SetState(int state, StateArgs args) override;

    // engine
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnStart() override;
    void OnDestroyed() override;
    void OnTriggerStay(engine::Collider& other) override;
    void Reflect(engine::Fields& f) override;

protected:
    void _OnChangeState(int prevState, int newState) override;

private:
    void RequestState(CharacterState state, StateArgs args);
    // What becoming active does once the character knows its record: the hit-points watch and
    // the status check a moment later.
    void WakeWithRecord();
    void CompleteStageOf(IOrder2* order);
    void CheckPvPTakingLoot();
    void ApplyShirtColor();
    float Effect(EffectType type) const;
    float TiredTime(float t) const;
    engine::SpriteRef RequiredEquipmentIcon(const IOrder2* order) const;
    void OnHpChanged(float hp);

    // services
    engine::Ref<IGameData> _gameData;
    engine::Ref<IPlayerData> _playerData;
    engine::Ref<IGameFactory> _gameFactory;
    engine::Ref<IHintSystem> _hintSystem;
    engine::Ref<IPlayerLogic> _playerLogic;

    // template
    std::string _characterProfileId;                  // set in a character's own template, else by the factory
    const CharacterProfile* _characterProfile = nullptr;
    std::string _id;
    engine::Ref<CharacterMovement> _characterMovement;
    engine::Ref<CharacterAnimationController> _animationController;
    engine::Ref<AnimationActionHandler> _animationActionHandler;
    engine::Ref<CharacterPropActivator> _propActivator;
    engine::SpriteRef _interactionSprite;
    float _interactionIconSize = 130.f;
    engine::Ref<engine::Transform> _pointerPoint;
    engine::Ref<engine::Transform> _resourceCollectPoint;
    std::vector<engine::Ref<engine::RenderComponent>> _shirt;   // the parts that take the profile's shirt colour

    // status
    EquipmentType _noEquipmentType = EquipmentType::Nothing;   // the tool of the last order a status named
    engine::Ref<HintPointer> _hintPointer;
    engine::Ref<BasePopup> _statusPopup;
    std::optional<CharacterStatusType> _statusPopupType;      // what the kept bubble says
    std::optional<CharacterStatusType> _openingPopupType;     // what the bubble being opened will say
    engine::Disposable dispHP;
    bool _hpSubscribed = false;
    float timer = 1.f;                                        // the push-aside throttle, seconds
    engine::Event<IOrder2*> _onStartOrder;
    Order2ActorStatus _statusActor = Order2ActorStatus::Free;
    OrderRef _statusOrder;
    engine::SpriteRef _statusIcon;
    OrderRef _myOrder;                                        // kept after the character is freed
    bool _stageStarted = false;
    bool _stageCompleted = false;
    // Set from the moment the loot is claimed until the loot state ends, so no order takes the
    // character in between (the state itself starts only next frame).
    bool _carryingLoot = false;
    bool _stateRequested = false;                             // a state was asked for before the start
    int _pendingRequest = -1;                                 // the state asked for, until the switch
};

} // namespace game
