#pragma once
#include <vector>

#include "data/items/IItem.h"
#include "engine/rx/Event.h"
#include "ui/camp/popups/BuildingPopup.h"

namespace engine {
class GameObject;
class LayoutGroup;
class RectTransform;
class ScrollRect;
class Text;
} // namespace engine

namespace game {

class CraftRecipe;
class ItemProfile;
class UICraftItem;

// The craft list of a building: a card for every recipe of its level and, locked, those its next
// level adds. A card's tap only reports the recipe (the camp checks the tool and the items and
// makes the order); once the order is made, the start effect flies the card's icon to the order
// count.
class BuildingCraftPopup : public BuildingPopup {
public:
    static constexpr float kEffectGrowSeconds = 0.2f;
    static constexpr float kEffectFlySeconds = 0.3f;
    static constexpr float kEffectScale = 2.f;
    static constexpr float kCountPunch = 1.4f;
    static constexpr float kCountPunchSeconds = 0.4f;
    static constexpr int kEffectSortingOrder = 100;

    // The recipe of the card the player tapped.
    engine::Event<const CraftRecipe*> OnCraftSelected;

    // set-up and closing
    void Setup(IBuilding* building, bool useNewFocus) override;
    using BuildingPopup::Setup;
    void OnPressedClosePopup() override;

    // after the camp made the order of the last tapped card
    void ShowStartCraftingEffect();
    // Points the hint at the card that makes that item (the next frame, when the cards stand).
    void HighlightCraftItemView(const ItemProfile* resultItemProfile, bool showDim);

    // what the list shows
    const std::vector<engine::Ref<UICraftItem>>& CraftItems() const { return _craftItems; }
    UICraftItem* LastClickedItem() const { return _lastClickedItem.Get(); }

    // engine
    void Reflect(engine::Fields& f) override;

private:
    void PopulateItems();
    void ClearItems();
    void UpdateOrdersCount();
    void AnimateOrdersCount();
    void SnapTo(engine::RectTransform& target);
    void OnSlotClicked(UICraftItem* craftItem);
    // Whether this stage's order strip makes way for the popup (a portrait screen in the camp).
    void SetCampOrdersPanelVisible(bool visible);

    engine::Ref<engine::Text> _nameText;
    engine::Ref<UICraftItem> _craftItemTemplate;
    engine::Ref<engine::RectTransform> _contentRoot;
    engine::Ref<engine::ScrollRect> _scrollRect;
    engine::Ref<engine::LayoutGroup> _layoutGroup;
    engine::Ref<engine::GameObject> _ordersIcon;
    engine::Ref<engine::Text> _ordersCountText;
    std::vector<engine::Ref<UICraftItem>> _craftItems;
    engine::Ref<UICraftItem> _lastClickedItem;
    bool _hidOrdersPanel = false;
};

} // namespace game
