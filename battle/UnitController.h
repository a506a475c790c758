#pragma once
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleTypes.h"
#include "core/ISelectable.h"
#include "data/items/MobProfile.h"
#include "engine/assets/AssetRef.h"
#include "engine/math/Color.h"
#include "engine/reflect/Fields.h"
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider;
class GameObject;
class RenderComponent;
} // namespace engine

namespace game {

class BattleController;
class BattleSimulation;
class BattleUnitHealthLine;
class CharacterData;
class IGameData;
class MobProfile;
struct MapPOIInfo;

// One fighter of the battle scene: a player character, a mob of an enemy point or a foe of a
// generated opponent. Its set-up turns the character, the mob or the foe into the values the
// fight needs (a BattleUnitDesc); during the fight it shows what the battle's simulation says of
// it: where it stands and looks, its health bar and the flash of every hit.
class UnitController : public engine::Component, public ISelectable {
public:
    static constexpr float kPlayerMaxHp = 1000.f;
    static constexpr float kPlayerSpeed = 2.f;
    static constexpr float kPvPFoeSpeed = 3.f;
    static constexpr float kFlashSeconds = 0.3f;

    // events
    engine::Event<UnitController*, bool> OnSelected;   // true from Select, false from Deselect

    // set-up by kind (placeIndex has no effect)
    // A player character: its current hit points against a full bar of 1000, the damage of its
    // weapon, percentage defence from its worn pieces.
    void Setup(int placeIndex, CharacterData* charData);
    // A mob of an enemy group: the mob profile's values, the template's flat defence.
    void Setup(int placeIndex, const MapPOIInfo& poiInfo);
    // Any unit described in full (a player-versus-player foe, a test): kind and values as given.
    void Setup(const BattleUnitDesc& desc, engine::SpriteRef icon);
    // A rival's fighter has no design mob: the profile made for it (its character's icon, its
    // battle power), which the unit keeps, is what the battle screen reads as its mob.
    void SetOwnMobProfile(std::unique_ptr<const game::MobProfile> profile);
    // A boss takes the battle screen's bar, starting at startHp of its maximum.
    void SetHealthLine(float startHp, BattleUnitHealthLine* healthLine);
    // A foe that stood at work before the fight: the idle model gives way to the battle model.
    void SetIdleView(engine::GameObject* idleView);
    void SetBattleState();

    // the fight
    // From here on the unit shows the simulation's unit of that index.
    void Bind(const BattleSimulation* simulation, int index);
    const BattleSimulation* Simulation() const { return _simulation; }
    int SimulationIndex() const { return _simIndex; }
    // One hit landed on the unit: the flash and the bar.
    void ShowHit();
    // The unit's weapon shot at that unit: the fight's projectile of that id (-1: an instant one).
    void ShowShot(UnitController* target, BattleController* battle, int projectileId);
    // Where shots at the unit aim: its "AimPoint" child, else its feet.
    engine::Transform& AimPoint();
    // The taps of the placement reach places only while the units' colliders are off.
    void SetColliderEnabled(bool enabled);

    // values
    const BattleUnitDesc& Desc() const { return _desc; }
    BattleUnitDesc& Desc() { return _desc; }
    const std::string& Id() const;
    float HP() const;
    float MaxHP() const { return _desc.maxHp; }
    float NormalizedHP() const { return _desc.maxHp > 0.f ? HP() / _desc.maxHp : 0.f; }
    BattleUnitStates State() const;
    bool IsDead() const { return State() == BattleUnitStates::Died; }
    bool IsPlayerSide() const;
    const game::MobProfile* MobProfile() const { return _mobProfile; }
    CharacterData* CharData() const { return _charData; }
    bool IsBoss() const { return _desc.isBoss; }
    float Radius() const { return _radius; }

    // ISelectable
    const engine::SpriteRef& InteractionSprite() const override { return _unitSprite; }
    void Select() override { OnSelected.Invoke(this, true); }
    void Deselect() override { OnSelected.Invoke(this, false); }

    // engine
    void OnLateUpdate() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

private:
    void SetupBase();
    void UpdateHealthLine(float hp);
    void ApplyTemplateWeapon();
    // The reach and shots of the weapon the equipper holds, when it holds one.
    void ApplyEquippedWeapon();

    // set in the template
    engine::Ref<engine::GameObject> myHealthLineTemplate;
    engine::Ref<engine::GameObject> myBattleView;
    engine::Ref<engine::RenderComponent> _shirtRenderer;   // takes the character's shirt colour
    float _radius = 1.f;
    bool _stationary = false;          // a trunk: never walks
    float _weaponRange = 2.f;          // the template's own weapon (mobs)
    bool _weaponRanged = false;
    float _projectileSpeed = 8.f;
    int _flatDefence = 0;

    BattleUnitDesc _desc;
    engine::SpriteRef _unitSprite;
    const game::MobProfile* _mobProfile = nullptr;
    std::unique_ptr<const game::MobProfile> _ownMobProfile;  // a rival's fighter's, made at run time
    CharacterData* _charData = nullptr;
    engine::Ref<engine::GameObject> myIdleView;
    engine::Ref<BattleUnitHealthLine> _healthLine;
    bool _ownsHealthLine = true;
    float _shownHp = -1.f;
    const BattleSimulation* _simulation = nullptr;
    int _simIndex = -1;
    std::vector<std::pair<engine::Ref<engine::RenderComponent>, engine::Color>> _renderers;  // flash back to these
};

} // namespace game
