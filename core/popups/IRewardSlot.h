#pragma once

namespace game {

class Item;

// A cell that shows one reward item (its picture and, when asked, its amount). The dialogue
// popup fills a row of them from a template.
class IRewardSlot {
public:
    virtual ~IRewardSlot() = default;
    virtual void Setup(const Item& item, bool showCount) = 0;
};

} // namespace game
