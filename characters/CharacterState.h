#pragma once

namespace game {

// What a camp character is doing: the number of its state in the character's state machine (the
// template lists the state components in this order).
enum class CharacterState {
    Idle = 0,
    MoveToTarget = 1,
    CollectResource = 2,
    BuildBuilding = 3,
    ReturnToStorage = 4,
    UpgradeBuilding = 5,
    Crafting = 6,
    CustomAnimation = 7,
    TakePvPLootToStorage = 8,
};

} // namespace game
