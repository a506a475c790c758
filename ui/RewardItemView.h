#pragma once
#include <string>

#include "core/popups/IRewardSlot.h"
#include "engine/assets/AssetRef.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace game {

struct MapPointOfInterestRewardInfo;

// The small cell that shows one reward in reward and upgrade lists: its icon, its amount and its
// name (the amount and name labels are optional and hide when they have nothing to show). It is
// also the cell of a dialogue line's reward row.
class RewardItemView : public engine::Component, public IRewardSlot {
public:
    // showing: a count of 0 hides the amount, an empty name hides the name
    void Setup(const engine::SpriteRef& iconSprite, int count, const std::string& name);
    // A map point's reward: its item with the amount (when showAmount), or the coins.
    void Setup(const MapPointOfInterestRewardInfo& rewardInfo, bool showAmount);
    // An item: its profile's icon and localised name, with the amount when showCount.
    void Setup(const Item& item, bool showCount) override;

    // engine
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::Image> _itemIcon;
    engine::Ref<engine::Text> _countText;
    engine::Ref<engine::Text> _nameText;
    engine::SpriteRef hardCoinIcon;
    std::string _rewardCountPrefix;  // put before the amount, e.g. "x"
};

} // namespace game
