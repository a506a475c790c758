#pragma once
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
class IUISystem;
class OfferData;
struct OfferInfo;

// The strip of small offer buttons on the main screen: one per active, discounted widget offer,
// special offers first. A special offer that starts outside a quest step opens its popup here.
class OfferWidgetsController : public engine::Component {
public:
    void UpdateWidgets(const OfferInfo* ignored);
    void ClearWidgets();
    void OnOfferStart(const OfferInfo* offer);

    // engine
    void OnCreate() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<IOffersController> _offersController;
    engine::Ref<IUISystem> _uiSystem;
    engine::Ref<engine::GameObject> _widgetTemplate;
};

// One offer on the main screen: its small picture and the time left at its discount; a tap opens
// its popup.
class OfferWidgetView : public engine::Component {
public:
    void Setup(const OfferInfo& offer, const OfferData& record);
    void OnPressedMe();
    void SetTimer(int seconds);
    engine::Event<const OfferInfo*>& OnPressedItem() { return _onPressedItem; }
    const OfferInfo* Offer() const { return _offerInfo; }

    // engine
    void OnActivate() override;
    void OnDeactivate() override;
    void Reflect(engine::Fields& f) override;

private:
    void StartCountdown();
    static engine::Task<void> CountdownRoutine(engine::Ref<OfferWidgetView> self);

    engine::Ref<IOffersController> _offersController;
    engine::Ref<IUISystem> _uiSystem;
    engine::Ref<engine::Image> _image;
    engine::Ref<engine::Image> _backGlowImage;
    engine::Ref<engine::GameObject> _timerObj;
    engine::Ref<engine::Text> _timerText;
    engine::Event<const OfferInfo*> _onPressedItem;
    const OfferInfo* _offerInfo = nullptr;
    int _startTime = 0;
    bool _opened = false;   // "Window_opened" sent, "Window_closed" owed
    engine::RoutineHandle _countdown;
};

} // namespace game
