#pragma once

namespace game {

// The animation driver of a figure that fights back while it is worked (a hostile walking trunk).
class IWarriorAnimationController {
public:
    virtual ~IWarriorAnimationController() = default;

    // On: an attack animation starts (a running one goes on); off: the current one stops.
    virtual void PlayAttackAnimation(bool on) = 0;
    virtual void PlayDieAnimation() = 0;
};

} // namespace game
