#pragma once
#include <string>

#include "engine/assets/AssetRef.h"
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace game {

class ItemProfile;

// A deal of the shop: one item for coins. A tap reports the item and its price; the shop buys.
class ShopItemView : public engine::Component {
public:
    virtual void Setup(const ItemProfile& item, int priceInHardCoins);
    virtual void OnPressedMe();
    engine::Event<std::string, int>& OnPressedItem() { return _onPressedItem; }
    const std::string& ItemId() const { return itemId; }
    int Price() const { return priceInHardCoins; }

    // engine
    void Reflect(engine::Fields& f) override;

protected:
    // Title, description, picture and price of an item offered at a price.
    void Show(const ItemProfile& item, int price);

    engine::Ref<engine::Text> productTitle;
    engine::Ref<engine::Text> productDesc;
    engine::Ref<engine::Text> productPrice;
    engine::Ref<engine::Image> image;
    std::string itemId;
    int priceInHardCoins = 0;
    engine::Event<std::string, int> _onPressedItem;
};

// A pack of coins: its picture, title, the coins it holds and its product's price text.
class ShopRealItemView : public ShopItemView {
public:
    void Setup(const std::string& product, const engine::SpriteRef& picture, int coinsAmount, const std::string& titleKey);
    void SetProductPrice(const std::string& text);
    const std::string& MyProduct() const { return _product; }
    int Coins() const { return _coins; }
    void OnPressedMe() override;
    engine::Event<std::string>& OnPressedRealItem() { return _onPressedRealItem; }

    // engine
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::Text> _coinsText;
    std::string _product;
    int _coins = 0;
    engine::Event<std::string> _onPressedRealItem;
};

// The character deal: the character's item until the player has that character, then the deal's
// next item at its own price.
class ShopCharacterItemView : public ShopItemView {
public:
    void Setup(const std::string& itemId, int priceInHardCoins, const std::string& nextItemId, int nextItemPriceInHardCoins);
    void Refresh();
    void OnPressedMe() override;
    // What the cell offers now: (item id, price).
    std::pair<std::string, int> Offered() const;

private:
    std::string nextItemId;
    int nextPriceInHardCoins = 0;
};

} // namespace game
