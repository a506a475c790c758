#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class LineRenderer;
class Transform;
} // namespace engine

namespace game {

class BattleController;
class BattleWeaponItemProfile;

// A flickering line drawn between two moving ends.
class ILineVfx {
public:
    virtual ~ILineVfx() = default;
    virtual void Setup(engine::Transform* pointA, engine::Transform* pointB) = 0;
};

// A lightning-like line between two ends: five points whose inner three jump to new places every
// 0.05 s, its texture stretched along the line and shifted at random. The jitter is only looks:
// the fight never reads it.
class ElectricLineVfx : public engine::Component, public ILineVfx {
public:
    static constexpr int kPointIndexA = 0, kPointIndexB = 1, kPointIndexC = 2, kPointIndexD = 3, kPointIndexE = 4;
    static constexpr const char* kMainTexture = "_MainTex";

    void Setup(engine::Transform* pointA, engine::Transform* pointB) override;
    const std::vector<engine::Vector3>& Points() const { return _points; }
    float Randomness() const { return _randomness; }
    engine::Vector2 MainTextureScale() const { return _mainTextureScale; }
    engine::Vector2 MainTextureOffset() const { return _mainTextureOffset; }

    // engine
    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;

private:
    void CalculatePoints();

    engine::Ref<engine::Transform> _pointA;
    engine::Ref<engine::Transform> _pointB;
    engine::Ref<engine::LineRenderer> _lRend;
    int _pointsCount = 5;
    float _randomness = 0.5f;   // the template's first range; afterwards a fraction of the segment
    std::vector<engine::Vector3> _points;
    engine::Vector2 _mainTextureScale{1.f, 1.f};
    engine::Vector2 _mainTextureOffset{1.f, 1.f};
    float _timer = 0.f;
    float timerTimeOut = 0.05f;
};

// The weapon a unit holds, on the model the equipper shows. A melee weapon only gives the
// distance its holder stops at; the battle's simulation lands the hits.
class WeaponController : public engine::Component {
public:
    virtual bool IsRanged() const { return false; }
    virtual float Range() const { return _range; }
    void SetWeaponProfile(const BattleWeaponItemProfile* weaponProfile) { _weaponProfile = weaponProfile; }
    const BattleWeaponItemProfile* WeaponProfile() const { return _weaponProfile; }
    // The speed of its projectiles; 0 for an instant one.
    virtual float ProjectileSpeed() const { return 0.f; }
    // A shot the battle's fight fired from this weapon at `target` (the fight's projectile of that
    // id, -1 for an instant one): what flies shows it.
    virtual void ShowShot(engine::Transform* /*target*/, BattleController* /*battle*/, int /*projectileId*/) {}

    void Reflect(engine::Fields& f) override;

protected:
    const BattleWeaponItemProfile* _weaponProfile = nullptr;
    float _range = 2.f;   // without a profile with a reach (a template's own weapon)
};

class RangedWeaponProjectile;

// A bow, a crossbow or anything that shoots: its reach is its profile's range, and each shot
// puts a copy of its projectile at the projectile root.
class RangedWeaponController : public WeaponController {
public:
    bool IsRanged() const override { return true; }
    float Range() const override;
    float ProjectileSpeed() const override;
    void ShowShot(engine::Transform* target, BattleController* battle, int projectileId) override;
    // What it shoots and where the shots appear (tests, weapons made in code).
    void SetProjectile(engine::GameObject* projectileTemplate, engine::Transform* projectileRoot);
    // The last projectile it put out while that one is there.
    RangedWeaponProjectile* LastProjectile() const { return _loadedProjectile.Get(); }

    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::GameObject> _projectileTemplate;
    engine::Ref<engine::Transform> _projectileRoot;
    engine::Ref<RangedWeaponProjectile> _loadedProjectile;
};

// A projectile in flight: it shows where the fight's projectile of its id is, turned toward its
// target, and goes when the fight's projectile does (it hit, or its life ran out).
class RangedWeaponProjectile : public engine::Component {
public:
    float Speed() const { return _speed; }
    virtual bool IsInstant() const { return false; }
    virtual void Setup(engine::Transform* root, engine::Transform* target);
    // It flies on its own under the battle's object, whatever its weapon does next.
    virtual void Shoot(BattleController* battle, int projectileId);
    bool IsFlying() const { return _isFlying; }

    // engine
    void OnLateUpdate() override;
    void OnDeactivate() override { _isFlying = false; }
    void Reflect(engine::Fields& f) override;

protected:
    float _speed = 8.f;
    engine::Ref<engine::Transform> _root;
    engine::Ref<engine::Transform> _target;
    bool _isFlying = false;
    engine::Ref<BattleController> _battle;
    int _projectileId = -1;
};

// A projectile that hits at once: a line joins the weapon and the target for its short life.
class RangedWeaponProjectileInst : public RangedWeaponProjectile {
public:
    bool IsInstant() const override { return true; }
    void Shoot(BattleController* battle, int projectileId) override;
    ILineVfx* LineVfx() const { return _lineVfx; }

    void OnLateUpdate() override {}
    void Reflect(engine::Fields& f) override;

private:
    float _lifeTime = 0.3f;
    ILineVfx* _lineVfx = nullptr;
};

} // namespace game
