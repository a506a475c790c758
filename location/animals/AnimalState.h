#pragma once

namespace game {

// The numbers of an animal's states, in the order of its machine's states.
enum class AnimalState {
    Idle = 0,
    Walk = 1,
    Attacked = 2,
    Die = 3,
};

} // namespace game
