#pragma once

namespace game {

// What a walker needs to know of another camp character before stepping it out of the way. The
// camp character implements it; a character busy with an order is never pushed.
class IPushableCharacter {
public:
    virtual ~IPushableCharacter() = default;
    // Carrying player-versus-player loot to the storage.
    virtual bool IsCarryingPvPLoot() const = 0;
    // Its actor status is Free, NoTool or StorageIsFull (not InAction).
    virtual bool IsWaitingForWork() const = 0;
};

} // namespace game
