#pragma once
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game {

class Item;

// The shop's free item: ready to take, or locked with the time until the next one.
class ShopFreeItemView : public engine::Component {
public:
    void Refresh();
    void UpdateLockedTimer();
    void OnPressedMe();
    engine::Event<>& OnPressedFreeItem() { return _onPressedFreeItem; }
    bool Locked() const { return locked; }

    // The title of a free item: its name, with the amount from two on.
    static std::string Title(const Item& item);

    // engine
    void OnCreate() override { Refresh(); }
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::Text> productTitle;
    engine::Ref<engine::Text> productDesc;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::GameObject> lockedButton;
    engine::Ref<engine::GameObject> unlockedButton;
    engine::Ref<engine::Text> lockLastTime;
    bool locked = false;
    engine::Event<> _onPressedFreeItem;
};

// One more order slot for coins; the price doubles with each slot bought.
class ShopItemOrderSlotView : public engine::Component {
public:
    void Refresh();
    void ShowHighlightEffect();
    void OnPressedMe();
    engine::Event<int>& OnPressedItem() { return _onPressedItem; }
    int Price() const { return priceInHardCoins; }

    // engine
    void OnCreate() override;
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::Text> productTitle;
    engine::Ref<engine::Text> productDesc;
    engine::Ref<engine::Text> productPrice;
    engine::Ref<engine::Image> image;
    std::string orderSlotProfile;   // the item whose name, description and icon the cell shows
    engine::Ref<engine::GameObject> highlightEffect;
    int priceInHardCoins = 0;
    engine::Event<int> _onPressedItem;
};

} // namespace game
