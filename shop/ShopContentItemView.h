#pragma once
#include <functional>
#include <string>

#include "engine/assets/AssetRef.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerEventData.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace game {

class IOffersController;
class ItemProfile;
struct OfferInfo;

// One thing an offer holds: its picture and count; pressed, it asks for its tooltip (at once, or
// after a short hold when the template says so).
class ShopContentItemView : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    using ShowHintFn = std::function<void(ShopContentItemView&)>;
    using HideHintFn = std::function<void()>;
    static constexpr double kHoldSeconds = 0.25;

    // setting up: a count below 0 shows no count
    void Setup(const engine::SpriteRef& picture, int count);
    void Setup(const engine::SpriteRef& picture, int count, ShowHintFn showHint, HideHintFn hideHint);
    void Setup(const engine::SpriteRef& picture, int count, std::string itemName, const ItemProfile* item,
               ShowHintFn showHint, HideHintFn hideHint);
    void ShowHint();

    // Fills the list the template lies in with one cell per thing the offer holds (its character,
    // coins, storage and order slots, items), the template itself left hidden. The full-screen
    // offer and the shop's offer cell show the same content this way.
    static void FillWithOffer(ShopContentItemView& cellTemplate, const OfferInfo& offer, const IOffersController* offers,
                              const ShowHintFn& showHint, const HideHintFn& hideHint);

    const std::string& ItemName() const { return _itemName; }
    const ItemProfile* GetItemProfile() const { return _itemProfile; }

    // engine
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::Image> _image;
    engine::Ref<engine::Text> _countText;
    bool _hintOnHold = false;
    std::string _itemName;
    const ItemProfile* _itemProfile = nullptr;
    bool _pressed = false;
    ShowHintFn _showHint;
    HideHintFn _hideHint;
};

} // namespace game
