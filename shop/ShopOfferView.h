#pragma once
#include <functional>
#include <string>

#include "engine/async/Task.h"
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game {

class IOffersController;
class OfferData;
class ShopContentItemView;
struct OfferInfo;

// An active offer on the shop's offers page: its picture, title, contents, purchases left, the
// time left at its discount and its price (struck through at full price while discounted).
class ShopOfferView : public engine::Component {
public:
    using ShowHintFn = std::function<void(ShopContentItemView&)>;
    using HideHintFn = std::function<void()>;

    void Setup(const OfferInfo& offer, const OfferData& record, ShowHintFn showHint, HideHintFn hideHint);
    void SetupContent(const ShowHintFn& showHint, const HideHintFn& hideHint);
    void SetTimer(int seconds);
    void OnPressedMe();
    // The offer and the product whose price the cell shows.
    engine::Event<const OfferInfo*, std::string>& OnPressedItem() { return _onPressedItem; }

    // engine
    void OnActivate() override;
    void Reflect(engine::Fields& f) override;

private:
    void StartCountdown();
    void ShowFullPrice();
    static engine::Task<void> CountdownRoutine(engine::Ref<ShopOfferView> self);

    engine::Ref<IOffersController> _offersController;
    engine::Ref<engine::Text> _offerTitle;
    engine::Ref<engine::Text> _offerPrice;
    engine::Ref<engine::Text> _offerPriceCrossedFullPrice;
    engine::Ref<engine::Image> _image;
    engine::Ref<engine::Image> _backGlowImage;
    engine::Ref<engine::Image> _pinImage;
    engine::Ref<engine::Image> _tapeImage;
    engine::Ref<engine::Text> _tapeText;
    engine::Ref<engine::GameObject> _timerObj;
    engine::Ref<engine::Text> _timerText;
    engine::Ref<engine::GameObject> _canBePurchasedObj;
    engine::Ref<engine::Text> _canBePurchased;
    engine::Ref<ShopContentItemView> _contentTemplate;

    const OfferInfo* _offerInfo = nullptr;
    int _startTime = 0;
    bool _isFullPrice = false;
    engine::Event<const OfferInfo*, std::string> _onPressedItem;
    engine::RoutineHandle _countdown;
};

} // namespace game
