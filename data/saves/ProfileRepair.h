#pragma once
#include "data/saves/ServerPlayer.h"

namespace game {

// The largest values the game itself ever grants: a profile holding more was not written by it,
// and the screens that draw one view per slot must not be asked for millions of them. The grants
// stop at the same limits, so a mended value is never below what the player really earned.
struct ProfileLimits {
    static constexpr int kMaxLevel = 1000;
    static constexpr int kMaxOrderSlots = 64;
    static constexpr int kMaxOpenSlots = 1000;
    // The camp and the adventure map lie well inside this distance from the origin, in metres.
    static constexpr float kWorldExtent = 10000.f;
};

// Mends, in place, what a profile file can hold but the game could never have written: a second
// record of one item unique id, order id, character id or building id (the first is kept), and
// values beyond what play can reach (negative coins, experience or durability, levels and slot
// counts past the limits, positions outside the world). Each mend is logged with its key; the
// count of mends is returned, so the caller can keep the original file before saving over it.
int RepairProfileRecord(ServerPlayer& player);

} // namespace game
