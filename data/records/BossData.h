#pragma once
#include <string>

#include "data/saves/ServerPlayerAdventureMap.h"

namespace game {

// A boss fought at a point of interest: the share of its hit points (0 to 1) left after the last
// battle there, which the next battle starts it at.
class BossData {
public:
    BossData() = default;
    BossData(std::string id, float hp) : _id(std::move(id)), _hp(hp) {}
    explicit BossData(const ServerPlayerAdventureMapBossInfo& record) : _id(record.Id), _hp(record.Hp) {}

    const std::string& Id() const { return _id; }   // the point of interest's id
    float Hp() const { return _hp; }
    void UpdateHP(float hp) { _hp = hp; }

private:
    std::string _id;
    float _hp = 0.f;
};

} // namespace game
