#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/IHintable.h"
#include "core/ISelectable.h"
#include "data/items/ItemEnums.h"
#include "engine/assets/AssetRef.h"
#include "engine/math/Vector.h"
#include "engine/reflect/Fields.h"
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "map/IMapSelectables.h"
#include "map/MapServices.h"

namespace engine {
class Collider;
}

namespace game {

class BasePopup;
class IMapPoiHost;
class IPlayerData;
class ItemProfile;

// Chests are counted for the map's collected-chests line; every other point is Other.
enum class MapPointOfInterestType { Other = 0, Chest = 1 };

// An inclusive range of whole numbers.
struct IntRange {
    int x = 0;
    int y = 0;
    void Reflect(engine::Fields& f);
};

// One reward of a point: coins, or an item of a profile whose amount is rolled once in a range.
struct MapPointReward {
    int _hardCoins = 0;
    std::string _itemProfile;               // an item id; empty for coins only
    IntRange _minMaxAmount;
    int _usingValue = 0;                    // durability or portions of the created item (0: the profile's)
    int _amount = 0;                        // 0 until rolled

    MapPointReward() = default;
    MapPointReward(std::string itemProfile, int count, int usingValue)
        : _itemProfile(std::move(itemProfile)), _minMaxAmount{count, count}, _usingValue(usingValue) {}
    explicit MapPointReward(int hardCoinsValue) : _hardCoins(hardCoinsValue) {}

    int HardCoins() const { return _hardCoins; }
    const std::string& ItemProfileId() const { return _itemProfile; }
    int UsingValue() const { return _usingValue; }
    // Rolled on the first read and kept; a range that rolls 0 rolls again on the next read.
    int GetAmount();
    void Reflect(engine::Fields& f);
};

// The dialogue a point plays before its interaction, with the equipment each choice needs.
class MapPointOfInterestDialogueInfo : public engine::Component {
public:
    const std::string& DialogueId() const { return _dialogueId; }
    // Each choice: free when it lists no slot; otherwise some character must wear an item in one
    // of the listed slots (a used-up tool counts as not worn).
    virtual bool Choice1Available(const IPlayerData& playerData) const;
    virtual bool Choice2Available(const IPlayerData& playerData) const;
    // What the choices do; the story replaces them while it plays its steps on the map.
    std::function<void()> OnChoice1 = [] {};
    std::function<void()> OnChoice2 = [] {};
    void Reflect(engine::Fields& f) override;

    std::string _dialogueId;
    std::vector<EquipmentType> _requiredEquipmentForChoice1;
    std::vector<EquipmentType> _requiredEquipmentForChoice2;

protected:
    static bool AnyCharacterWears(const IPlayerData& playerData, const std::vector<EquipmentType>& slots);
};

// A place on the map the van can drive to: its identity, its visited state and its interaction,
// optionally after a dialogue. The kinds change what the interaction and the visit do.
class MapPointOfInterest : public engine::Component,
                           public IMapPointOfInterest,
                           public ISelectable,
                           public IHintable {
public:
    // events
    engine::Event<MapPointOfInterest*> OnInteracted;
    engine::Event<MapPointOfInterest*> OnVisited;

    // identity
    const std::string& Id() const { return _id; }
    std::string Name() const;
    MapPointOfInterestType PoiType() const { return _poiType; }
    bool IsVisited() const { return _isVisited; }
    bool IsReusable() const { return _isReusable; }
    float InteractionIconSize() const { return _interactionIconSize; }
    MapPointOfInterestDialogueInfo* DialogueBeforeInfo() const { return _dialogueBeforeInfo.Get(); }
    // Where the van drives to: the move-to point when the template has one, else the point.
    engine::Vector3 PlayerMoveToPoint() const;
    IMapPoiHost* MapController() const { return _mapController; }
    // What a template sets, for maps made in code.
    void SetId(std::string id) { _id = std::move(id); }
    void SetPoiType(MapPointOfInterestType type) { _poiType = type; }
    void SetDialogueBeforeInfo(MapPointOfInterestDialogueInfo* info) { _dialogueBeforeInfo = info; }
    void SetIsReusable(bool value) { _isReusable = value; }

    // life
    // Set by the map each time it sets up its points: the van may drive into the point.
    virtual void Setup(IMapPoiHost* mapController);
    // The interaction; callback (may be empty) is the map's continuation.
    virtual void Interact(std::function<void()> callback);
    // The kind's own step; null when the interaction is complete at once.
    virtual BasePopup* OpenInteractionPopup() { return nullptr; }
    // A live visit, and the restore of a visit the profile holds.
    virtual void DoVisit() { BaseVisit(true); }
    virtual void DoVisited() { BaseVisit(false); }
    // A battle was fought here; bossHealth is the boss's remaining share, or -1 without a boss.
    virtual void DoBattle(float bossHealth);
    void SendOnInteractedEvent() { OnInteracted.Invoke(this); }

    // ISelectable
    const engine::SpriteRef& InteractionSprite() const override { return _interactionSprite; }
    void Select() override;
    void Deselect() override;
    bool IsSelected() const { return _selected; }
    // The tap bubble open for this point, closed when it is deselected.
    BasePopup* InteractionPopup = nullptr;

    // IHintable
    engine::Transform* PointerPoint() override { return &transform(); }
    bool ShowInteractionHint() const override { return _showInteractionHint; }
    void SetShowInteractionHint(bool value) override { _showInteractionHint = value; }
    void SetHintPointer(HintPointer* pointer) override;
    void RemoveHintPointer() override;

    // services
    void SetServices(const MapServices& services) { _services = services; }
    const MapServices& Services() const { return _services; }

    // engine
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void Reflect(engine::Fields& f) override;

protected:
    void Inject() { _services.Inject(scene()); }
    // Records the visit once (an enemy also in the enemy list when asked), then raises OnVisited.
    void BaseVisit(bool checkForEnemyPoi);
    // Runs the kind's step, then callback: at once, or when the step's popup closes.
    void RunInteractionPopup(const std::function<void()>& callback);

    MapServices _services;
    engine::Ref<engine::GameObject> _selectionObj;
    float _interactionIconSize = 100.f;
    engine::SpriteRef _interactionSprite;
    std::string _name;
    float _playerReachDistance = 0.5f;
    engine::Ref<MapPointOfInterestDialogueInfo> _dialogueBeforeInfo;
    bool _isReusable = false;
    engine::Ref<engine::Transform> _playerMoveToPoint;
    MapPointOfInterestType _poiType = MapPointOfInterestType::Other;

    std::string _id;
    bool _selected = false;
    bool _isVisited = false;
    bool _showInteractionHint = false;
    HintPointer* _hintPointer = nullptr;
    IMapPoiHost* _mapController = nullptr;
    engine::Collider* _col = nullptr;
};

} // namespace game

template <>
struct engine::EnumNames<game::MapPointOfInterestType> {
    using E = game::MapPointOfInterestType;
    static constexpr engine::EnumEntry<E> entries[] = {{E::Other, "Other"}, {E::Chest, "Chest"}};
};
