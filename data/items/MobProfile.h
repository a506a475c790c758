#pragma once
#include <string>
#include <string_view>

#include "engine/assets/AssetRef.h"

namespace game {

class IGameData;

// The design record of one battle enemy: its unit template, hit points, damage, speed, battle
// power and whether it is a boss.
class MobProfile {
public:
    // The cells of one line of the authors' mob table.
    enum class SourceTableColumn {
        Id = 0,
        TemplatePath = 1,
        HP = 2,
        Damage = 3,
        MovingSpeed = 4,
        AttackAniCoeff = 5,
        BattlePower = 6,
        IsBoss = 7,
    };

    MobProfile() = default;
    virtual ~MobProfile() = default;
    MobProfile(const MobProfile&) = delete;
    MobProfile& operator=(const MobProfile&) = delete;

    // design record
    const std::string& Id() const { return _id; }
    const engine::SpriteRef& Icon() const { return _icon; }
    const engine::TemplateRef& Template() const { return _template; }
    int HP() const { return _hp; }
    int Damage() const { return _damage; }
    float MovingSpeed() const { return _movingSpeed; }
    float AttackAniCoeff() const { return _attackAniCoeff; }   // speed factor of its attack animation
    int BattlePower() const { return _battlePower; }
    bool IsBoss() const { return _isBoss; }

    // filled by the design-data loader
    void SetId(std::string value) { _id = std::move(value); }
    void SetIcon(engine::SpriteRef value) { _icon = std::move(value); }
    void SetTemplate(engine::TemplateRef value) { _template = std::move(value); }
    void SetHP(int value) { _hp = value; }
    void SetDamage(int value) { _damage = value; }
    void SetMovingSpeed(float value) { _movingSpeed = value; }
    void SetAttackAniCoeff(float value) { _attackAniCoeff = value; }
    void SetBattlePower(int value) { _battlePower = value; }
    void SetIsBoss(bool value) { _isBoss = value; }

private:
    std::string _id;
    engine::SpriteRef _icon;
    engine::TemplateRef _template;
    int _hp = 0;
    int _damage = 0;
    float _movingSpeed = 0.f;
    float _attackAniCoeff = 0.f;
    int _battlePower = 0;
    bool _isBoss = false;
};

// The enemy made at run time for one unit of a generated player-versus-player opponent: that
// unit's character lends it its icon and first hit points.
class MobPvPProfile : public MobProfile {
public:
    // For the unit with that character id and battle power. Damage, speed and boss flag stay
    // unset. False (logged, icon and hit points unset) when no character has that id.
    bool Setup(std::string_view characterId, int battlePower, const IGameData& gd);
};

} // namespace game
