#pragma once
#include <string>
#include <vector>

#include "characters/AnimationControllerBase.h"
#include "engine/rx/Event.h"
#include "location/IWarriorAnimationController.h"

namespace game {

// Drives the animator of a figure that fights: the hostile walking trunks of the camp and of the
// opening cutscene.
class WarriorAnimationController : public AnimationControllerBase, public IWarriorAnimationController {
public:
    void PlayWalkAnimation(bool on);
    void PlayDamageAnimation();
    // The die trigger, then OnDieHandler.
    void PlayDieAnimation() override;
    // A random idle action's trigger; the argument is not used.
    void PlayIdleActionAnimation(bool on);
    // On keeps an attack that is playing, otherwise draws a new one; off stops the current one.
    void PlayAttackAnimation(bool on) override;

    engine::Event<> OnDieHandler;

    void Reflect(engine::Fields& f) override;

private:
    std::vector<std::string> _idleActionAnimationParams;
    std::vector<std::string> _attackAnimationParams;
    std::string _walkAnimationParam;
    std::string _damageAnimationParam;
    std::string _dieAnimationParam;
    std::string _attackAnimationPlaying;
};

} // namespace game
