#pragma once

namespace game {

// Movement, health and work-speed modifiers of one character: multipliers start at 1, additions at 0.
class CharacterStatusEffectHolder {
public:
    float MoveSpeedMultiplier = 1.f;
    float MoveSpeedAddition = 0.f;
    float HealthMultiplier = 1.f;
    float HealthAddition = 0.f;
    float MiningSpeedMultiplier = 1.f;
    float MiningSpeedAddition = 0.f;
    float BuildingSpeedMultiplier = 1.f;
    float BuildingSpeedAddition = 0.f;
    float CraftingSpeedMultiplier = 1.f;
    float CraftingSpeedAddition = 0.f;
};

} // namespace game
