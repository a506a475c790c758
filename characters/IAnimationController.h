#pragma once
#include <string>

namespace game {

// What walking and work code may ask of any animated model's driver: camp characters, animals and
// battle units share it, so the movement does not need to know whose legs it moves.
class IAnimationController {
public:
    virtual ~IAnimationController() = default;
    virtual void SetSpeed(float speed) = 0;
    virtual void PlayAnimation(const std::string& trigger) = 0;
    virtual void PlayAnimation(int triggerId) = 0;
};

} // namespace game
