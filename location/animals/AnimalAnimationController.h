#pragma once
#include <string>
#include <vector>

#include "characters/AnimationControllerBase.h"

namespace game {

// Drives an animal's animator through boolean parameters: walking, dying, one of its idles and
// one of its attacks, each drawn at random when it starts.
class AnimalAnimationController : public AnimationControllerBase {
public:
    void PlayWalkAnimation(bool on);
    void PlayDieAnimation(bool on);
    // On keeps an idle that is playing; otherwise a new one is drawn.
    void PlayIdleAnimation(bool on);
    // On draws a new attack (an earlier one is not switched off); off stops the current one.
    void PlayAttackAnimation(bool on);

    const std::string& IdleAnimationPlaying() const { return _idleAnimationPlaying; }
    const std::string& AttackAnimationPlaying() const { return _attackAnimationPlaying; }

    void Reflect(engine::Fields& f) override;

private:
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;

    std::vector<std::string> _idleAnimationParams;
    std::vector<std::string> _attackAnimationParams;
    std::string _walkAnimationParam;
    std::string _dieAnimationParam;
    std::string _idleAnimationPlaying;
    std::string _attackAnimationPlaying;
};

} // namespace game
