#pragma once
#include <string>

#include "core/popups/BasePopup.h"
#include "core/popups/IPopupMustBeHideForDialog.h"
#include "engine/math/Vector.h"
#include "engine/rx/Event.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game {

// Tells the player what is missing for an action and offers two ways out: an action button
// (go and make it, equip, craft) and a buy button with the price in coins. The hint system
// fills it and decides what the buttons do through OnAction and OnBuy.
class HintPopup : public BasePopup, public IPopupMustBeHideForDialog {
public:
    // filling (the texts come localised; the buy text is a text id used as a format of the price)
    using BasePopup::Setup;
    void Setup(const std::string& iconSprite, const std::string& infoText, const std::string& actionButtonText,
               int buyPrice, const std::string& buyButtonTextId);
    void SetAdditionalIcon(const std::string& iconSprite);
    void SetBiggerIconSize();

    // buttons: each reports the tap, raises its event, then closes the popup; a tap on a popup
    // that is already closing is ignored
    engine::Event<>& OnAction() { return _onAction; }
    engine::Event<>& OnBuy() { return _onBuy; }
    void OnActionClick();
    void OnBuyClick();

    // engine
    void Reflect(engine::Fields& f) override;

private:
    void Click(const char* buttonName, engine::Event<>& event);

    engine::Ref<engine::Image> _iconImage;
    engine::Ref<engine::Text> _infoText;
    engine::Ref<engine::Text> _actionButtonText;
    engine::Ref<engine::Text> _buyButtonText;
    engine::Ref<engine::GameObject> _additionalIconObj;
    engine::Ref<engine::Image> _additionalIconImage;
    engine::Vector2 _bigIconSize{226.f, 226.f};  // the main icon's size when enlarged
    engine::Event<> _onAction;
    engine::Event<> _onBuy;
};

} // namespace game
