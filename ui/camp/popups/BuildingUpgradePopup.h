#pragma once
#include <vector>

#include "data/items/IItem.h"
#include "engine/async/Task.h"
#include "engine/math/Color.h"
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/ui/Graphic.h"
#include "ui/camp/popups/BuildingPopup.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game {

class RewardItemView;

// What a building's next level costs and brings: the level step, the next look's icon, the
// recipes it adds, the items it takes as held\needed lines and its building time; then either the
// two ways up (an upgrade order, or the level at once for coins) or the player level still
// missing.
class BuildingUpgradePopup : public BuildingPopup {
public:
    // The coin price of the level at once (the purchase itself charges it).
    static constexpr int kBuyUpgradePrice = 250;
    // Named when the level table does not list the next level at all.
    static constexpr int kUnlistedLevelRequirement = 10;

    // The upgrade button: the camp makes the upgrade order.
    engine::Event<> OnUpgradeClicked;

    // set-up
    void Setup(IBuilding* building, bool useNewFocus) override;
    using BuildingPopup::Setup;
    void SetupForBuildingLevel();
    void PopulateRequiredItems();

    // buttons (bound in the template) and the hint's highlight
    void OnUpgradeButton();
    void OnBuyUpgradeButton();
    void HighlightUpgradeButton(bool highlight);

    // engine
    void Reflect(engine::Fields& f) override;

private:
    void Clear();
    void ClearRequiredItems();
    void ShowTime(int seconds);
    int NextLevelBuildingTime() const;
    static engine::Task<void> TimerRoutine(engine::Ref<BuildingUpgradePopup> self, int seconds);

    engine::Ref<engine::Text> _nameText;
    engine::Ref<engine::Text> _levelFromText;
    engine::Ref<engine::Text> _levelToText;
    engine::Ref<engine::Text> _timerText;
    engine::Ref<engine::Text> _buyUpgradeText;
    engine::Ref<engine::Text> _requiredPlayerLevelText;
    engine::Ref<engine::Image> _iconImage;
    engine::Ref<RewardItemView> _unlockedRecipeTemplate;
    engine::Ref<engine::GameObject> _requiredItemTemplate;
    engine::Color _enoughColor{0.23f, 0.18f, 0.13f, 1.f};
    engine::Color _notEnoughColor{0.75f, 0.27f, 0.24f, 1.f};
    engine::UIMaterial _buttonInactiveMaterial = engine::UIMaterial::Greyed;
    engine::Ref<engine::Button> _buyButton;
    engine::Ref<engine::GameObject> _buttonUpgradeHighlight;
    engine::Ref<engine::GameObject> _buttonsGroup;
    engine::Ref<engine::GameObject> _requiredPlayerLevelTextGroup;

    engine::RoutineHandle _timer;  // the countdown while an upgrade is under way
    std::vector<engine::Ref<engine::GameObject>> _unlockedRecipes;
    std::vector<engine::Ref<engine::GameObject>> _requiredItems;
    bool _subscribed = false;
};

} // namespace game
