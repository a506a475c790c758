/*
 * Shows the shots that the battle's simulation fires, without deciding any hit. A ranged weapon
 * copies its projectile template, gives the copy its two ends through Setup and then starts it
 * with Shoot. An ordinary projectile keeps only the id of its counterpart in the fight and reads
 * the position from there on each late update. An instant one ignores the simulation after the
 * shot and draws a line between weapon and target for a fixed time. Setup has to come before
 * Shoot, because the instant kind passes the stored ends on to its line.
 */
#include "battle/BattleWeapons.h"

#include "battle/BattleController.h"
#include "battle/BattleSimulation.h"
#include "battle/UnitController.h"
#include "data/items/EquipmentItemProfile.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace game {

namespace {

engine::Vector3 WeaponsCenterOf(engine::Vector3 a, engine::Vector3 b) { return (a + b) * 0.5f; }

// The fight's projectile of that id, or null once it is gone.
const BattleProjectile* WeaponsFindProjectile(const BattleSimulation* fight, int id) {
    if (!fight) return nullptr;
    for (const BattleProjectile& p : fight->Projectiles()) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

} // namespace

// --- the line effect ------------------------------------------------------------------------------

void ElectricLineVfx::Setup(engine::Transform* pointA, engine::Transform* pointB) {
    _lRend = gameObject().GetComponent<engine::LineRenderer>();
    // A negative count gives an empty list, and CalculatePoints leaves any list shorter than five
    // alone.
    _points.assign(static_cast<size_t>(std::max(0, _pointsCount)), engine::Vector3{});
    if (engine::LineRenderer* line = _lRend.Get()) line->SetPositions(_points);
    _pointA = pointA;
    _pointB = pointB;
    _timer = 0.f;
    CalculatePoints();
}

void ElectricLineVfx::CalculatePoints() {
    // laid out for five points: the ends, the middle and the two quarters
    if (_points.size() < 5 || !_pointA || !_pointB) return;
    const engine::Vector3 a = _pointA->position();
    const engine::Vector3 e = _pointB->position();
    _points[kPointIndexA] = a;
    _points[kPointIndexE] = e;
    // The middle comes first because both quarters are derived from it: with ends at 0 and 8 it is
    // 4, and the quarters are 2 and 6.
    _points[kPointIndexC] = WeaponsCenterOf(a, e);
    _points[kPointIndexB] = WeaponsCenterOf(a, _points[kPointIndexC]);
    _points[kPointIndexD] = WeaponsCenterOf(_points[kPointIndexC], e);
    const float segment = engine::Vector3::Distance(a, e) / static_cast<float>(_pointsCount);
    engine::Random& random = engine::Random::Shared();
    _mainTextureScale.x = segment;
    // This still uses the range left by the previous pass, or the template's own on the first; the
    // new range is set further down.
    _mainTextureOffset.x = random.Range(-_randomness, _randomness);
    if (engine::LineRenderer* line = _lRend.Get()) {
        line->propertyBlock().SetVector(engine::MaterialPropertyBlock::kMainTexST,
                                        {_mainTextureScale.x, _mainTextureScale.y, _mainTextureOffset.x, _mainTextureOffset.y});
    }
    // The jitter grows with the line's length: 10 units and five points give a segment of 2 and a
    // range of 0.2 either way on each axis.
    _randomness = segment / (2.f * static_cast<float>(_pointsCount));
    for (size_t i = 0; i < _points.size(); ++i) {
        // The ends stay exact, so the line keeps touching both objects.
        if (i == kPointIndexA || i == kPointIndexE) continue;
        _points[i] = _points[i] + engine::Vector3{random.Range(-_randomness, _randomness), random.Range(-_randomness, _randomness),
                                                  random.Range(-_randomness, _randomness)};
    }
    if (engine::LineRenderer* line = _lRend.Get()) line->SetPositions(_points);
}

void ElectricLineVfx::OnUpdate() {
    // an end gone: the line stays as it was last drawn
    if (!_pointA || !_pointB) return;
    _timer += engine::Time::deltaTime();
    if (_timer > timerTimeOut) {
        // The excess time is dropped, so a long frame causes one redraw, not several. With frames
        // of 0.02 s and the default limit of 0.05, every third frame redraws.
        _timer = 0.f;
        CalculatePoints();
    }
}

void ElectricLineVfx::Reflect(engine::Fields& f) {
    f("_pointsCount", _pointsCount);
    f("_randomness", _randomness);
    f("timerTimeOut", timerTimeOut);
}

// --- weapons --------------------------------------------------------------------------------------

void WeaponController::Reflect(engine::Fields& f) { f("_range", _range); }

float RangedWeaponController::Range() const {
    // A profile whose reach is zero or less counts as having none, and the weapon's own range
    // applies.
    const float reach = _weaponProfile ? _weaponProfile->GetEffectValue(EffectType::RangeDistance) : 0.f;
    return reach > 0.f ? reach : _range;
}

float RangedWeaponController::ProjectileSpeed() const {
    const auto* projectile = _projectileTemplate ? _projectileTemplate->GetComponent<RangedWeaponProjectile>() : nullptr;
    // A missing template or component also yields 0, the same value as an instant projectile.
    if (!projectile) return 0.f;
    return projectile->IsInstant() ? 0.f : projectile->Speed();
}

void RangedWeaponController::ShowShot(engine::Transform* target, BattleController* battle, int projectileId) {
    engine::Transform* root = _projectileRoot ? _projectileRoot.Get() : &transform();
    if (!_projectileTemplate) return;
    engine::GameObject* copy = engine::Instantiate(*_projectileTemplate, engine::Placement{&root->gameObject()});
    if (!copy) return;
    // The copy has to show even when its template is kept inactive.
    copy->SetActive(true);
    copy->transform().SetPositionAndRotation(root->position(), root->rotation());
    auto* projectile = copy->GetComponent<RangedWeaponProjectile>();
    // Without the component nothing here would move the copy or remove it later, so it goes at
    // once.
    if (!projectile) {
        scene().Destroy(*copy);
        return;
    }
    _loadedProjectile = projectile;
    projectile->Setup(root, target);
    projectile->Shoot(battle, projectileId);
}

void RangedWeaponController::SetProjectile(engine::GameObject* projectileTemplate, engine::Transform* projectileRoot) {
    _projectileTemplate = projectileTemplate;
    _projectileRoot = projectileRoot;
}

void RangedWeaponController::Reflect(engine::Fields& f) {
    WeaponController::Reflect(f);
    f("_projectileTemplate", _projectileTemplate);
    f("_projectileRoot", _projectileRoot);
}

// --- projectiles ----------------------------------------------------------------------------------

void RangedWeaponProjectile::Setup(engine::Transform* root, engine::Transform* target) {
    _root = root;
    _target = target;
    _isFlying = false;
}

void RangedWeaponProjectile::Shoot(BattleController* battle, int projectileId) {
    if (battle) transform().SetParent(&battle->transform(), true);
    // Set after the change of parent, so that with a battle the scale of 1 is relative to the
    // battle's object, not to the weapon's root.
    transform().SetLocalScale({1.f, 1.f, 1.f});
    _battle = battle;
    _projectileId = projectileId;
    _isFlying = true;
}

void RangedWeaponProjectile::OnLateUpdate() {
    BattleController* battle = _battle.Get();
    const BattleProjectile* flying = _isFlying && battle ? WeaponsFindProjectile(battle->Simulation(), _projectileId) : nullptr;
    // A lost battle, a cleared flag and an id no longer in the fight all end the same way: the
    // object is destroyed.
    if (!flying) {
        _isFlying = false;
        scene().Destroy(gameObject());
        return;
    }
    transform().SetPosition(flying->position);
    if (engine::Transform* target = _target.Get()) {
        const engine::Vector3 aim = target->position() + engine::Vector3{0.f, 1.f, 0.f};
        // When the aim point, 1 unit above the target's position, coincides with the projectile
        // there is no direction to turn to, so the old rotation stays.
        if (engine::Vector3::Distance(aim, flying->position) > 1e-3f) transform().LookAt(aim);
    }
}

void RangedWeaponProjectile::Reflect(engine::Fields& f) { f("_speed", _speed); }

void RangedWeaponProjectileInst::Shoot(BattleController* battle, int projectileId) {
    RangedWeaponProjectile::Shoot(battle, projectileId);
    _lineVfx = nullptr;
    for (engine::Component* c : gameObject().GetComponentsInChildren<engine::Component>(true)) {
        // ILineVfx does not derive from Component, so each component is cast in turn and the first
        // match wins.
        if (auto* line = dynamic_cast<ILineVfx*>(c)) {
            _lineVfx = line;
            break;
        }
    }
    if (_lineVfx) _lineVfx->Setup(_root.Get(), _target.Get());
    // This timer is what ends the effect, as the late update is overridden to do nothing; the base
    // version would destroy it at once, finding no projectile with id -1.
    CallLater("LifeTime", _lifeTime, [this] { scene().Destroy(gameObject()); });
}

void RangedWeaponProjectileInst::Reflect(engine::Fields& f) {
    RangedWeaponProjectile::Reflect(f);
    f("_lifeTime", _lifeTime);
}

} // namespace game
