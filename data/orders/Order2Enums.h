#pragma once

namespace game {

// The numbers are saved in order and actor records and compared: never renumber.
enum class Order2State { Unknown = -1, WaitingActor = 0, InAction = 1, Completed = 2 };

// Tired is part of the save format but nothing sets it yet.
enum class Order2ActorStatus { Free = 0, InAction = 1, NoTool = 2, StorageIsFull = 3, Tired = 4 };

enum class StageType {
    WaitingActor = 0,
    MoveToTarget = 1,
    ReturnToStorage = 2,
    Mining = 3,
    Building = 4,
    UpgradeBuilding = 5,
    Crafting = 6,
    CustomAnimation = 7,
};

enum class StageFailType { Unknown = -1, NoTool = 0, StorageIsFull = 1 };

// The statuses that keep the order they are about (a character showing a failed order).
constexpr bool StatusKeepsOrder(Order2ActorStatus s) { return static_cast<int>(s) >= static_cast<int>(Order2ActorStatus::NoTool); }

} // namespace game
