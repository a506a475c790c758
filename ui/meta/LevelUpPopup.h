#pragma once
#include <string_view>

#include "core/popups/BasePopup.h"
#include "core/popups/IPopupDialogueWaitsFor.h"
#include "engine/rx/Disposable.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Text;
class Transform;
}

namespace game {

class RewardItemView;

// A new level reached: the level and, one cell each, what every level passed on the way grants:
// the characters who join, the buildings unlocked and the items given. Its arguments: the new
// level (int) and, when more than one level was passed, the level before the gain (int).
class LevelUpPopup : public BasePopup, public IPopupDialogueWaitsFor {
public:
    static constexpr std::string_view kPath = "UI/Popups/LevelUpPopup";

    void Setup(const PopupArgs& args) override;

    // engine
    void Reflect(engine::Fields& f) override;

private:
    void FitRewardsInRow(engine::Transform* list);

    engine::Ref<engine::Text> _levelCount;
    engine::Ref<RewardItemView> rewardSlotTemplate;
};

// Watches the player's level on the camp's screen and shows the level-up popup once for each
// gain, with everything the levels passed grant.
class LevelUpWatcher : public engine::Component {
public:
    // engine
    void OnStart() override;
    void OnDestroyed() override { _level.Dispose(); }

private:
    engine::Disposable _level;
    int _shownLevel = -1;
};

} // namespace game
