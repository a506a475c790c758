/*
 * Prepares a fighter for battle and then shows how it fares. Each Setup overload fills _desc and,
 * unless the character is null, ends in SetupBase, which reads the transform, records the
 * renderers' colours and draws the first health bar. Once Bind has given a simulation and an
 * index, HP, State and OnLateUpdate read the simulation's unit instead of _desc, and the object
 * follows it. The health bar is either the unit's own copy of a template or one lent through
 * SetHealthLine, and _ownsHealthLine decides whether it is destroyed with the unit.
 */
#include "battle/UnitController.h"

#include <algorithm>

#include "battle/BattleSimulation.h"
#include "battle/BattleUnitHealthLine.h"
#include "battle/BattleWeapons.h"
#include "battle/UnitEquipper.h"
#include "core/GameContextRoot.h"
#include "core/worldui/UIFollowToWorldObject.h"
#include "data/items/CharacterProfile.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/IGameData.h"
#include "data/items/ItemTool.h"
#include "data/items/MobProfile.h"
#include "data/records/CharacterData.h"
#include "engine/assets/Instantiate.h"
#include "engine/camera/Camera.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderComponent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "map/MapPointOfInterestKinds.h"

namespace game {

namespace {

// A held weapon's values: its damage and, for bows and crossbows, its reach.
void UnitApplyWeaponProfile(BattleUnitDesc& desc, const IItem* weapon) {
    // No weapon, or an item without a battle weapon profile, gives damage 0 and leaves range and
    // ranged as the caller set them.
    const auto* profile = weapon ? dynamic_cast<const BattleWeaponItemProfile*>(weapon->ItemProfile()) : nullptr;
    desc.damage = profile ? profile->GetEffectValue(EffectType::DamagePower) : 0.f;
    // Other weapon types keep the range already in desc, so the template's values must be applied
    // before this runs.
    if (profile && (profile->WeaponType() == WeaponType::Bow || profile->WeaponType() == WeaponType::Crossbow)) {
        desc.ranged = true;
        desc.range = profile->GetEffectValue(EffectType::RangeDistance);
    }
}

} // namespace

// Takes position and yaw from the transform and radius and stationary from the template,
// overwriting what _desc held. The object must therefore be placed and turned before the call.
void UnitController::SetupBase() {
    _desc.position = transform().position();
    _desc.yaw = transform().eulerAngles().y;
    _desc.radius = _radius;
    _desc.stationary = _stationary;
    _renderers.clear();
    // These colours are what ShowHit restores after a flash, so any tint, such as the shirt's, has
    // to be set before this loop.
    for (engine::RenderComponent* r : gameObject().GetComponentsInChildren<engine::RenderComponent>(true)) {
        _renderers.emplace_back(engine::Ref<engine::RenderComponent>(r), r->color());
    }
    UpdateHealthLine(_desc.hp);
}

void UnitController::ApplyTemplateWeapon() {
    _desc.range = _weaponRange;
    _desc.ranged = _weaponRanged;
    _desc.projectileSpeed = _projectileSpeed;
}

// Runs after ApplyTemplateWeapon so that the held model's reach wins; without an equipper or a
// weapon the earlier values stay.
void UnitController::ApplyEquippedWeapon() {
    const UnitEquipper* equipper = gameObject().GetComponent<UnitEquipper>();
    const WeaponController* weapon = equipper ? equipper->EquippedWeapon() : nullptr;
    if (!weapon) return;
    _desc.range = weapon->Range();
    _desc.ranged = weapon->IsRanged();
    // A melee weapon leaves the template's projectile speed untouched.
    if (_desc.ranged) _desc.projectileSpeed = weapon->ProjectileSpeed();
}

// The weapon values are laid down in layers, each overriding the last: the template, then the
// item's profile, then the weapon component of the equipped model. A null character stops after
// kind and side, without a tag or a bar.
void UnitController::Setup(int /*placeIndex*/, CharacterData* charData) {
    _charData = charData;
    _mobProfile = nullptr;
    _desc = BattleUnitDesc{};
    _desc.kind = BattleUnitKind::PlayerCharacter;
    _desc.playerSide = true;
    if (!charData) return;
    _desc.id = charData->Id();
    _desc.hp = charData->Hp().Value();
    _desc.maxHp = kPlayerMaxHp;
    // The bar is measured against 1000, so a character with 250 hit points starts with a quarter
    // of it.
    _desc.barFullHp = kPlayerMaxHp;
    _desc.movementSpeed = kPlayerSpeed;
    _desc.attackAniCoeff = 1.f;
    ApplyTemplateWeapon();
    // The template's ranged flag is dropped because the carried item decides it, while the
    // template's range stays as the reach of a melee weapon.
    _desc.ranged = false;
    const CharacterEquipment& equipment = charData->Equipment();
    _desc.weaponItem = equipment.GetWeaponItem();
    UnitApplyWeaponProfile(_desc, _desc.weaponItem.get());
    if (auto* equipper = gameObject().GetComponent<UnitEquipper>()) {
        // The models are switched first, since ApplyEquippedWeapon reads the weapon this call puts
        // in hand.
        equipper->EquipNow(&equipment);
        ApplyEquippedWeapon();
    }
    // The cast drops the fraction: a total of 12.7 counts as 12.
    _desc.flatDefence = static_cast<int>(equipment.GetEffectValue(EffectType::DefencePower));
    for (const ItemPtr& piece : equipment.GetEquipmentsWithEffect(EffectType::DefencePower)) {
        const auto* profile = dynamic_cast<const EquipmentItemProfile*>(piece->ItemProfile());
        _desc.armour.push_back({piece, profile ? profile->GetEffectValue(EffectType::DefencePower) : 0.f,
                                dynamic_cast<ItemTool*>(piece.get()) != nullptr});
    }
    if (const CharacterProfile* profile = charData->Profile()) {
        _unitSprite = profile->IconSprite();
        if (profile->ShirtColor() && _shirtRenderer) _shirtRenderer->SetColor(*profile->ShirtColor());
    }
    gameObject().SetTag("Player");
    SetupBase();
}

// A mob that is not found is logged and keeps the default hit points and damage of BattleUnitDesc,
// yet the set-up runs on, so the unit still gets its weapon, tag and place.
void UnitController::Setup(int /*placeIndex*/, const MapPOIInfo& poiInfo) {
    _charData = nullptr;
    _desc = BattleUnitDesc{};
    _desc.kind = BattleUnitKind::Mob;
    _desc.id = poiInfo.MobInfo;
    const engine::Container& services = GameContextRoot::Services();
    const IGameData* gameData = services.TryResolve<IGameData>();
    _mobProfile = gameData ? gameData->GetMob(poiInfo.MobInfo) : nullptr;
    if (!_mobProfile) {
        engine::Log::Error("Cannot find mob: " + poiInfo.MobInfo);
    } else {
        _desc.hp = _desc.maxHp = _desc.barFullHp = static_cast<float>(_mobProfile->HP());
        _desc.damage = static_cast<float>(_mobProfile->Damage());
        _desc.movementSpeed = _mobProfile->MovingSpeed();
        _desc.attackAniCoeff = _mobProfile->AttackAniCoeff();
        _desc.isBoss = _mobProfile->IsBoss();
        _unitSprite = _mobProfile->Icon();
    }
    ApplyTemplateWeapon();
    ApplyEquippedWeapon();
    _desc.flatDefence = _flatDefence;
    // IsPlayerSide goes by the tag, so a template tagged "Player" has to lose it here or the mob
    // would count among the player's units.
    if (gameObject().CompareTag("Player")) gameObject().SetTag("Untagged");
    SetupBase();
}

void UnitController::Setup(const BattleUnitDesc& desc, engine::SpriteRef icon) {
    _desc = desc;
    _unitSprite = std::move(icon);
    gameObject().SetTag(desc.playerSide ? "Player" : "Untagged");
    // SetupBase reads the position back from the transform, so it has to be there first. The yaw
    // is read back too, which is why the caller turns the object beforehand.
    transform().SetPosition(desc.position);
    SetupBase();
    // SetupBase has just put the template's values into these two fields; the given description
    // takes precedence.
    _desc.stationary = desc.stationary;
    _desc.radius = desc.radius;
}

void UnitController::SetOwnMobProfile(std::unique_ptr<const game::MobProfile> profile) {
    // _mobProfile is a plain pointer into the owned profile. A later Setup for a character or a
    // mob points it elsewhere.
    _ownMobProfile = std::move(profile);
    _mobProfile = _ownMobProfile.get();
}

void UnitController::SetHealthLine(float startHp, BattleUnitHealthLine* healthLine) {
    // A bar the unit made for itself is removed before the lent one takes its place; a lent bar is
    // left alone.
    if (BattleUnitHealthLine* own = _healthLine.Get(); own && _ownsHealthLine) scene().Destroy(own->gameObject());
    // startHp is a fraction: 0.4 of a maximum of 5000 starts the unit at 2000.
    _desc.hp = _desc.maxHp * startHp;
    _healthLine = healthLine;
    _ownsHealthLine = false;
    // No real value equals -1, so the new bar is drawn even when the hit points match those last
    // shown.
    _shownHp = -1.f;
    if (healthLine) healthLine->gameObject().SetActive(true);
    UpdateHealthLine(_desc.hp);
}

void UnitController::SetIdleView(engine::GameObject* idleView) {
    myIdleView = idleView;
    if (idleView && myBattleView) myBattleView->SetActive(false);
}

void UnitController::SetBattleState() {
    if (engine::GameObject* idle = myIdleView.Get()) idle->SetActive(false);
    if (engine::GameObject* battle = myBattleView.Get()) battle->SetActive(true);
}

// The simulation is borrowed and read in every late update, so it must outlive the binding, and
// index must lie within its Units(), as the lookups do not check the upper bound.
void UnitController::Bind(const BattleSimulation* simulation, int index) {
    _simulation = simulation;
    _simIndex = index;
}

// Mobs and rival fighters answer with an empty string although _desc.id is filled; the static
// gives the returned reference something lasting to point to.
const std::string& UnitController::Id() const {
    static const std::string kNone;
    return _desc.kind == BattleUnitKind::PlayerCharacter ? _desc.id : kNone;
}

// After Bind the simulation holds the current value, and _desc.hp stays at what the set-up gave.
float UnitController::HP() const {
    if (_simulation && _simIndex >= 0) return _simulation->Units()[static_cast<size_t>(_simIndex)].hp;
    return _desc.hp;
}

BattleUnitStates UnitController::State() const {
    if (_simulation && _simIndex >= 0) return _simulation->Units()[static_cast<size_t>(_simIndex)].state;
    return BattleUnitStates::Idle;
}

bool UnitController::IsPlayerSide() const { return gameObject().CompareTag("Player"); }

void UnitController::SetColliderEnabled(bool enabled) {
    for (engine::Collider* c : gameObject().GetComponents<engine::Collider>()) c->SetEnabled(enabled);
}

void UnitController::UpdateHealthLine(float hp) {
    if (hp == _shownHp) return;
    _shownHp = hp;
    // The bar is made on first need, as a sibling of its template, and follows this unit on the
    // screen. Without a template there is simply no bar.
    if (!_healthLine && myHealthLineTemplate) {
        engine::GameObject& tpl = *myHealthLineTemplate;
        engine::GameObject* copy = engine::Instantiate(tpl, engine::Placement{tpl.transform().parent() ? &tpl.transform().parent()->gameObject() : nullptr});
        if (copy) {
            copy->SetActive(true);
            _healthLine = copy->GetComponent<BattleUnitHealthLine>();
            auto* follow = copy->GetComponent<UIFollowToWorldObject>();
            if (!follow) follow = copy->AddComponent<UIFollowToWorldObject>();
            const bool horizontal = engine::Screen::width() > engine::Screen::height();
            follow->Setup(engine::Ref<engine::Camera>(engine::Camera::main()), {}, engine::Ref<engine::Transform>(&transform()),
                          horizontal ? engine::Vector2{0.f, 100.f} : engine::Vector2{0.f, 150.f});
        }
    }
    // A full value of 0 shows an empty bar instead of dividing by zero.
    if (BattleUnitHealthLine* bar = _healthLine.Get()) bar->Setup(_desc.barFullHp > 0.f ? hp / _desc.barFullHp : 0.f);
}

// For a lent bar the value is scaled so that UpdateHealthLine's division yields hp / maxHp: 600 of
// 2000 with a full bar of 1000 passes 300 and shows 0.3.
void UnitController::ShowHit() {
    const float hp = HP();
    // a boss's bar counts against its maximum, so a boss met again starts where it was left
    UpdateHealthLine(_ownsHealthLine ? hp : hp * _desc.barFullHp / std::max(1.f, _desc.maxHp));
    // The bar has already dropped to zero by now; a dead unit just does not flash.
    if (hp <= 0.f) return;
    for (auto& [renderer, colour] : _renderers) {
        if (engine::RenderComponent* r = renderer.Get()) r->SetColor(engine::Color::white());
    }
    // A new hit restarts the wait, so hits at 0 and 0.2 seconds keep the unit white until 0.5.
    CancelCalls("FlashDamage");
    CallLater("FlashDamage", kFlashSeconds, [this] {
        for (auto& [renderer, colour] : _renderers) {
            if (engine::RenderComponent* r = renderer.Get()) r->SetColor(colour);
        }
    });
}

engine::Transform& UnitController::AimPoint() {
    engine::Transform* aim = transform().Find("AimPoint");
    return aim ? *aim : transform();
}

void UnitController::ShowShot(UnitController* target, BattleController* battle, int projectileId) {
    const UnitEquipper* equipper = gameObject().GetComponent<UnitEquipper>();
    WeaponController* weapon = equipper ? equipper->EquippedWeapon() : nullptr;
    if (weapon && target) weapon->ShowShot(&target->AimPoint(), battle, projectileId);
}

// Overwrites the transform from the simulation, so a move made elsewhere on a bound unit does not
// last.
void UnitController::OnLateUpdate() {
    if (!_simulation || _simIndex < 0) return;
    const BattleSimulation::Unit& unit = _simulation->Units()[static_cast<size_t>(_simIndex)];
    transform().SetPosition(unit.position);
    transform().SetEulerAngles({0.f, unit.yaw, 0.f});
    if (unit.state == BattleUnitStates::Died) {
        // lies down where it fell
        transform().SetEulerAngles({90.f, unit.yaw, 0.f});
        SetColliderEnabled(false);
    }
}

void UnitController::OnDestroyed() {
    // a boss's bar belongs to the battle screen and outlives the unit
    if (BattleUnitHealthLine* bar = _healthLine.Get(); bar && _ownsHealthLine) scene().Destroy(bar->gameObject());
}

// The strings are the keys of the template's values and need not match the members: "defenceValue"
// fills _flatDefence.
void UnitController::Reflect(engine::Fields& f) {
    f("myHealthLineTemplate", myHealthLineTemplate);
    f("myBattleView", myBattleView);
    f("_shirtRenderer", _shirtRenderer);
    f("_radius", _radius);
    f("_stationary", _stationary);
    f("_weaponRange", _weaponRange);
    f("_weaponRanged", _weaponRanged);
    f("_projectileSpeed", _projectileSpeed);
    f("defenceValue", _flatDefence);
}

} // namespace game
