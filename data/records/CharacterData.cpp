/*
 * Holds the changing state of one character and the arithmetic on it. A battle's result is first
 * kept as a pending value beside the hit points, then either taken over by ApplyBattleHP or
 * dropped by ResetBattleHP. Healing is not a running timer: StartHealing notes a building and a
 * start time, and each RecalcHP call turns the seconds passed since then into hit points. Battle
 * power is worked out on demand from hit points, profile and equipment.
 */
#include "data/records/CharacterData.h"

#include <algorithm>
#include <cmath>

#include "core/DateTimeHelper.h"
#include "data/items/CharacterProfile.h"
#include "data/records/IRecordProfiles.h"
#include "data/saves/RecordText.h"
#include "engine/platform/Log.h"

namespace game {
namespace {

// 1 / TENT_HEALING_SPEED_SECONDS_PER_HP, kept exact: whole hit points give whole seconds.
constexpr float kHealingHpPerSecond = 10.f;

} // namespace

CharacterData::CharacterData(const CharacterProfile& profile) : _id(profile.Id()), _profile(&profile) {
    _energy.SetValue(profile.FirstEnergyValue());
    _hp.SetValue(profile.FirstHPValue());
    _pos = profile.FirstSpawnPoint();
    _rot = profile.FirstSpawnPointRot();
}

// --- energy and hit points ------------------------------------------------------------------

float CharacterData::IncrementEnergy(float incEnergy) {
    // std::clamp lets a NaN through, because comparisons with it are false, and it would then stay
    // in every later sum and in the save.
    if (!std::isfinite(incEnergy)) {
        engine::Log::Error("Character " + _id + " was given an energy change that is not a number");
        return _energy.Value();
    }
    // At 45 energy, +10 gives 50 and -60 gives 0; a caller that spends must check beforehand
    // whether there is enough.
    _energy.SetValue(std::clamp(_energy.Value() + incEnergy, 0.f, MAX_CHARACTER_ENERGY));
    return _energy.Value();
}

void CharacterData::IncrementHp(float incHp) {
    if (!std::isfinite(incHp)) {
        engine::Log::Error("Character " + _id + " was given a hit-point change that is not a number");
        return;
    }
    _hp.SetValue(std::clamp(_hp.Value() + incHp, 0.f, MAX_CHARACTER_HP));
    // The pending value was set against the old hit points, so it no longer applies once they
    // change.
    ResetBattleHP();
}

// --- after-battle hit points ----------------------------------------------------------------

void CharacterData::SetAfterBattleHP(float hp) {
    _afterBattleHp = hp;
    _afterBattleHpIsActual = true;
}

// With Hp 800 and 650 pending the damage is 150; a pending value above Hp gives a negative result.
float CharacterData::GetDamageAfterBattle() const { return _afterBattleHpIsActual ? _hp.Value() - _afterBattleHp : 0.f; }

void CharacterData::ApplyBattleHP() {
    if (!_afterBattleHpIsActual) return;
    _hp.SetValue(_afterBattleHp);
    _afterBattleHpIsActual = false;
}

void CharacterData::ResetBattleHP() {
    _afterBattleHpIsActual = false;
    _afterBattleHp = 0.f;
}

// --- healing --------------------------------------------------------------------------------

int CharacterData::StartHealing(const std::string& buildingId) {
    if (_hp.Value() >= MAX_CHARACTER_HP) return 0;
    _healingBuildingId.SetValue(buildingId);
    _healingStartTime = DateTimeHelper::GetNowSeconds();
    // At 400 hit points, 600 are lacking, which takes 60 seconds.
    return static_cast<int>((MAX_CHARACTER_HP - _hp.Value()) / kHealingHpPerSecond);
}

void CharacterData::RecalcHP() {
    // Healing runs only while both the building id and the start time are set.
    if (_healingBuildingId.Value().empty() || _healingStartTime == 0) return;
    const int now = DateTimeHelper::GetNowSeconds();
    if (now < _healingStartTime) {
        // The device clock went back: heal on from now rather than take hit points away.
        _healingStartTime = now;
        return;
    }
    const int elapsed = now - _healingStartTime;
    if (elapsed == 0) return;
    // Whole seconds only, counted in integers: 10 hit points each, and the start moves by exactly
    // the seconds used, so one call after a pause equals many calls a second apart.
    const float gained = static_cast<float>(elapsed) * kHealingHpPerSecond;
    // Example: healing started at second 100 with Hp 300. A call at 105 adds 50, giving Hp 350 and
    // start 105; a call at 107 then adds 20 for the two new seconds.
    const float total = _hp.Value() + gained;
    if (total >= MAX_CHARACTER_HP) {
        // The healing state is cleared before Hp is set, so code reacting to the full hit points
        // already finds the character out of healing.
        _healingBuildingId.SetValue("");
        _healingStartTime = 0;
        _hp.SetValue(MAX_CHARACTER_HP);
        return;
    }
    _healingStartTime += elapsed;
    _hp.SetValue(total);
}

// --- battle ---------------------------------------------------------------------------------

int CharacterData::GetBattlePower() const {
    // Hp 500, profile power 40 and equipment power 25 give 0.5 x 65 = 32.5, so 32. While a healing
    // building is set the base is 0, and so is the result.
    const float base = _healingBuildingId.Value().empty() ? _hp.Value() : 0.f;
    const int profilePower = _profile ? _profile->BattlePower() : 0;
    const float power = base / MAX_CHARACTER_HP * static_cast<float>(profilePower + _equipment.GetBattlePower());
    return static_cast<int>(power);
}

// --- place ----------------------------------------------------------------------------------

void CharacterData::ApplyDataFrom(engine::Vector3 actorPosition) {
    _pos = actorPosition;
    _rot = {};
}

// --- save record ----------------------------------------------------------------------------

ServerPlayerCharacter CharacterData::Serialize() const {
    ServerPlayerCharacter record;
    record.Id = _id;
    record.Energy = _energy.Value();
    record.Hp = _hp.Value();
    record.AfterBattleHPIsActual = _afterBattleHpIsActual;
    record.AfterBattleHP = _afterBattleHp;
    record.Pos = VectorToRecordText(_pos);
    record.Rot = VectorToRecordText(_rot);
    record.Equipments = _equipment.Serialize();
    record.HealingBuildingId = _healingBuildingId.Value();
    record.HealingStartTime = _healingStartTime;
    return record;
}

void CharacterData::Deserialize(const ServerPlayerCharacter& record, const SerializerParams& prms) {
    // A character read from a save already has a place of its own and must not be put at the
    // profile's spawn point.
    _isFirstSpawn = false;
    _energy.SetValue(record.Energy);
    // Set directly, without the clamping or the dropping of the pending value that IncrementHp
    // would do; the pending pair is restored next.
    _hp.SetValue(record.Hp);
    _afterBattleHp = record.AfterBattleHP;
    _afterBattleHpIsActual = record.AfterBattleHPIsActual;

    // The saved id is kept whatever the tables say, so a character they no longer know is
    // written back as it was read instead of losing its identity.
    _id = record.Id;
    _profile = prms.recordProfiles ? prms.recordProfiles->GetCharacter(record.Id) : nullptr;
    if (!_profile) {
        engine::Log::Warning("Character " + record.Id + " names no character profile; it is kept as saved");
    }

    _pos = RecordTextToVector(record.Pos);
    _rot = RecordTextToVector(record.Rot);
    _equipment.Deserialize(record.Equipments, prms);
    _healingBuildingId.SetValue(record.HealingBuildingId);
    _healingStartTime = record.HealingStartTime;
}

} // namespace game
