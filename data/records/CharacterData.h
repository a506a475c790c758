#pragma once
#include <string>

#include "data/records/CharacterEquipment.h"
#include "data/saves/ISerializer.h"
#include "data/saves/ServerPlayer.h"
#include "engine/math/Vector.h"
#include "engine/rx/ReactiveProperty.h"

namespace game {

class CharacterProfile;

// The saved state of one camp character: energy, hit points (and those a battle left pending),
// where it stands, what it wears and whether it lies in a healing building. The record owns the
// tent-healing arithmetic (10 hit points per second of game-clock time) and the battle power.
class CharacterData : public ISerializer<ServerPlayerCharacter> {
public:
    static constexpr float MAX_CHARACTER_ENERGY = 50.f;
    static constexpr float MAX_CHARACTER_HP = 1000.f;
    static constexpr float TENT_HEALING_SPEED_SECONDS_PER_HP = 0.1f;

    // An empty record, to read a save into.
    CharacterData() = default;
    // A new character: the profile's first energy and hit points, standing at its first spawn
    // point, so it is found there again after a restart even before it ever moved.
    explicit CharacterData(const CharacterProfile& profile);
    CharacterData(const CharacterData&) = delete;
    CharacterData& operator=(const CharacterData&) = delete;
    ~CharacterData() override = default;

    // identity
    // The profile's id; for a saved character whose id the tables no longer know, the saved id.
    const std::string& Id() const { return _id; }
    // Null when the design data does not know the saved id.
    const CharacterProfile* Profile() const { return _profile; }
    // True for a record made in this run: the factory then places it at its profile's spawn point.
    bool IsFirstSpawn() const { return _isFirstSpawn; }

    // energy and hit points; only the increments clamp
    const engine::IReadOnlyReactiveProperty<float>& Energy() const { return _energy; }
    const engine::IReadOnlyReactiveProperty<float>& Hp() const { return _hp; }
    // Energy = clamp(Energy + incEnergy, 0, 50); a negative amount spends. Returns the new energy.
    float IncrementEnergy(float incEnergy);
    // Hp = clamp(Hp + incHp, 0, 1000), and the pending after-battle hit points are dropped.
    void IncrementHp(float incHp);

    // after-battle hit points
    // The pending value while one is pending, else Hp.
    float AfterBattleHp() const { return _afterBattleHpIsActual ? _afterBattleHp : _hp.Value(); }
    void SetAfterBattleHP(float hp);
    // Hp - the pending value while one is pending, else 0.
    float GetDamageAfterBattle() const;
    // Takes the pending value as Hp, unclamped; the value stays but is no longer pending.
    void ApplyBattleHP();
    void ResetBattleHP();

    // healing in a building
    const engine::IReadOnlyReactiveProperty<std::string>& HealingBuildingId() const { return _healingBuildingId; }
    int HealingStartTime() const { return _healingStartTime; }
    // Starts healing from now; returns the whole seconds until full health (0, and no healing,
    // at full health).
    int StartHealing(const std::string& buildingId);
    // Applies the healing since HealingStartTime; called every second and at start-up, it gives
    // the same hit points either way. A clock set back restarts the healing from now and never
    // takes hit points away.
    void RecalcHP();

    // battle
    int BattlePower() const { return GetBattlePower(); }
    // Hp / 1000 x (profile battle power + equipment battle power), truncated; 0 while healing.
    int GetBattlePower() const;

    // place
    engine::Vector3 Pos() const { return _pos; }
    engine::Vector3 Rot() const { return _rot; }   // Euler angles in degrees
    void SetPosition(engine::Vector3 pos) { _pos = pos; }
    // Keeps the place where an order's actor stopped; the rotation becomes zero.
    void ApplyDataFrom(engine::Vector3 actorPosition);

    // equipment
    CharacterEquipment& Equipment() { return _equipment; }
    const CharacterEquipment& Equipment() const { return _equipment; }

    // save record
    ServerPlayerCharacter Serialize() const override;
    // Needs prms.recordProfiles for the profile and prms.itemProfiles for the equipment.
    void Deserialize(const ServerPlayerCharacter& record, const SerializerParams& prms) override;

private:
    bool _isFirstSpawn = true;
    std::string _id;
    const CharacterProfile* _profile = nullptr;   // shared design record
    engine::ReactiveProperty<float> _energy;
    engine::ReactiveProperty<float> _hp;
    float _afterBattleHp = 0.f;
    bool _afterBattleHpIsActual = false;
    engine::Vector3 _pos;
    engine::Vector3 _rot;
    CharacterEquipment _equipment;
    engine::ReactiveProperty<std::string> _healingBuildingId;
    int _healingStartTime = 0;   // game-clock seconds the next healing step counts from; 0 when none
};

} // namespace game
