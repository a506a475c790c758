/*
 * Keeps a strip of offer widgets in step with the offers controller and counts down the discount
 * on each. The controller's start, finish and setup events each rebuild the whole strip by cloning
 * a hidden template. Each clone gets its offer and record through Setup and then runs its own
 * countdown, which removes the widget and reports the discount's end to the offers controller. A
 * tap on a widget and the start of a special offer open the popup through the same helper.
 */
#include "shop/OfferWidgetView.h"

#include <algorithm>

#include "core/CommonEvent.h"
#include "core/DateTimeHelper.h"
#include "core/GameContextRoot.h"
#include "core/IGameScenarioSystem.h"
#include "core/IUISystem.h"
#include "data/offers/IOffersController.h"
#include "data/records/OfferData.h"
#include "data/records/OffersData.h"
#include "data/records/OffersProfile.h"
#include "data/saves/IPlayerData.h"
#include "engine/assets/Instantiate.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shop/FullscreenOfferPopup.h"
#include "shop/ShopTexts.h"

namespace game {

namespace {

// Finds the offer's active record by id; null when there is no player data or no match. The result
// points into the player's own list, so callers read it at once and do not keep it.
const OfferData* ActiveRecordOf(const OfferInfo& offer) {
    const IPlayerData* player = GameContextRoot::Services().TryResolve<IPlayerData>();
    if (!player) return nullptr;
    const auto& active = player->OffersData().ActiveOffers();
    auto it = std::find_if(active.begin(), active.end(), [&](const OfferData& o) { return o.Id() == offer.Id; });
    return it == active.end() ? nullptr : &*it;
}

void OpenPopupOf(IUISystem* ui, const OfferInfo& offer) {
    if (!ui) return;
    auto* popup = ui->OpenPopup<FullscreenOfferPopup>(offer.IsCharacterOffer() ? FullscreenOfferPopup::kCharacterPath
                                                                               : FullscreenOfferPopup::kPath);
    // The record may be null here, which the popup's Setup accepts.
    if (popup) popup->Setup(offer, ActiveRecordOf(offer));
}

} // namespace

// --- the strip ----------------------------------------------------------------------------------

void OfferWidgetsController::OnCreate() {
    const engine::Container& services = GameContextRoot::Services();
    _offersController = services.TryResolve<IOffersController>();
    _uiSystem = services.TryResolve<IUISystem>();
    // These three subscriptions are matched one for one in OnDestroyed; a handler added here needs
    // its removal there, or the event would keep calling a destroyed strip.
    if (IOffersController* offers = _offersController.Get()) {
        offers->OnOfferStarted().Add(this, &OfferWidgetsController::OnOfferStart);
        offers->OnOfferFinished().Add(this, &OfferWidgetsController::UpdateWidgets);
        offers->OnSetup().Add(this, &OfferWidgetsController::UpdateWidgets);
    }
    if (engine::GameObject* widget = _widgetTemplate.Get()) widget->SetActive(false);
    // A strip made after the offers were set up shows them at once.
    UpdateWidgets(nullptr);
}

void OfferWidgetsController::OnDestroyed() {
    if (IOffersController* offers = _offersController.Get()) {
        offers->OnOfferStarted().Remove(this, &OfferWidgetsController::OnOfferStart);
        offers->OnOfferFinished().Remove(this, &OfferWidgetsController::UpdateWidgets);
        offers->OnSetup().Remove(this, &OfferWidgetsController::UpdateWidgets);
    }
}

// Destroys every child of the template's parent except the template itself, so nothing else can
// live under that parent. Without a template or a parent it does nothing.
void OfferWidgetsController::ClearWidgets() {
    engine::GameObject* widget = _widgetTemplate.Get();
    engine::Transform* parent = widget ? widget->transform().parent() : nullptr;
    if (!parent) return;
    // Runs from the last child to the first, so a child leaving the list does not shift those
    // still to be visited.
    for (size_t i = parent->childCount(); i-- > 0;) {
        engine::GameObject& child = parent->GetChild(i)->gameObject();
        if (&child == widget) continue;
        child.SetActive(false);   // its "Window_closed" now, not at the end of the frame
        scene().Destroy(child);
    }
}

// The parameter is there only to fit the events' signature: whichever offer changed, the strip is
// cleared and built again. If the controller or the template is missing, it stays empty.
void OfferWidgetsController::UpdateWidgets(const OfferInfo* /*ignored*/) {
    ClearWidgets();
    IOffersController* offers = _offersController.Get();
    engine::GameObject* widget = _widgetTemplate.Get();
    if (!offers || !widget) return;
    std::vector<const OfferInfo*> list = offers->GetActiveWidgetOffers();
    // Special offers move to the front and both groups keep their order: with B and D special, A,
    // B, C, D becomes B, D, A, C.
    std::stable_partition(list.begin(), list.end(), [](const OfferInfo* o) { return o->IsSpecialOffer; });
    engine::Transform* parent = widget->transform().parent();
    for (const OfferInfo* offer : list) {
        const OfferData* record = ActiveRecordOf(*offer);
        // An active offer gets no widget once its record is at full price, which is how a widget
        // stays away after its discount ends.
        if (!record || record->IsFullPrice()) continue;
        // Each copy takes the template's index and pushes the template one further, so the copies
        // keep the list's order: with the template at 0, the first copy lands at 0 and the second
        // at 1.
        engine::GameObject* copy = engine::Instantiate(*widget, parent ? &parent->gameObject() : nullptr);
        if (!copy) continue;
        // Before the template, so the first widget is the one its name reaches.
        copy->SetSiblingIndex(widget->GetSiblingIndex());
        // Activated before Setup on purpose of order: OnActivate finds no offer yet and returns,
        // leaving Setup to start the countdown and send the opening event once.
        copy->SetActive(true);
        if (auto* view = copy->GetComponent<OfferWidgetView>()) view->Setup(*offer, *record);
    }
}

// The strip is rebuilt for any offer, even a null one; only a special offer goes on to the popup.
void OfferWidgetsController::OnOfferStart(const OfferInfo* offer) {
    UpdateWidgets(offer);
    if (!offer || !offer->IsSpecialOffer) return;
    // Without a scenario system no step counts as a quest, so the popup opens.
    const IGameScenarioSystem* scenario = GameContextRoot::Services().TryResolve<IGameScenarioSystem>();
    // During a quest step the offers controller shows it when its turn comes.
    if (scenario && scenario->IsCurrentStepQuest()) return;
    OpenPopupOf(_uiSystem.Get(), *offer);
}

void OfferWidgetsController::Reflect(engine::Fields& f) { f("_widgetTemplate", _widgetTemplate); }

// --- one widget ---------------------------------------------------------------------------------

void OfferWidgetView::Setup(const OfferInfo& offer, const OfferData& record) {
    const engine::Container& services = GameContextRoot::Services();
    _offersController = services.TryResolve<IOffersController>();
    _uiSystem = services.TryResolve<IUISystem>();
    // The offer is kept by address and must outlive the widget. Of the record only the start time
    // is copied, so the record may go afterwards.
    _offerInfo = &offer;
    _startTime = record.StartTime();
    if (engine::Image* image = _image.Get()) image->SetSprite(offer.ShopSmallSprite.path);
    if (engine::Image* glow = _backGlowImage.Get()) glow->SetSprite(offer.ShopBackGlowSprite.path);
    StartCountdown();
    _opened = true;
    CommonEvent::SendEvent("Window_opened", engine::AnalyticsParams{{"window_name", "offer_widget"}, {"id", offer.Id}});
}

// Stops the previous loop first, so a widget has one countdown at most. With a LifeTimeSec of 0
// the timer is hidden and no loop starts.
void OfferWidgetView::StartCountdown() {
    StopRoutine(_countdown);
    // An offer without a time limit keeps its widget until it finishes.
    const bool timed = _offerInfo && _offerInfo->LifeTimeSec > 0;
    if (engine::GameObject* timer = _timerObj.Get()) timer->SetActive(timed);
    if (!timed) return;
    _countdown = StartRoutine(CountdownRoutine(engine::Ref<OfferWidgetView>(this)));
}

// Matters when a widget that was set up is hidden and shown again. The countdown restarts from the
// stored start time, so the time spent hidden still counts against the discount.
void OfferWidgetView::OnActivate() {
    if (!_offerInfo || _opened) return;
    StartCountdown();
    _opened = true;
    CommonEvent::SendEvent("Window_opened", engine::AnalyticsParams{{"window_name", "offer_widget"}, {"id", _offerInfo->Id}});
}

// Clearing the flag pairs each closing event with one opening event; a widget that was never set
// up sends neither.
void OfferWidgetView::OnDeactivate() {
    if (!_offerInfo || !_opened) return;
    _opened = false;
    CommonEvent::SendEvent("Window_closed", engine::AnalyticsParams{{"window_name", "offer_widget"}, {"id", _offerInfo->Id}});
}

void OfferWidgetView::SetTimer(int seconds) {
    if (engine::Text* text = _timerText.Get()) text->SetText(shoptexts::Countdown(seconds));
}

engine::Task<void> OfferWidgetView::CountdownRoutine(engine::Ref<OfferWidgetView> self) {
    // The clock is read each second, so the widget ends with the discount however the time passed.
    while (self && self->_offerInfo) {
        const int left = shoptexts::DiscountSecondsLeft(self->_offerInfo->LifeTimeSec, self->_startTime);
        self->SetTimer(left);
        co_await engine::WaitSeconds(1.0);
        // The value was read before the wait, so the widget shows zero for a second before it
        // goes.
        if (left <= 0) break;
    }
    if (!self) co_return;
    if (engine::GameObject* timer = self->_timerObj.Get()) timer->SetActive(false);
    // Copied to locals because the final call comes after the widget's destruction and must not
    // read through self.
    const OfferInfo* offer = self->_offerInfo;
    IOffersController* offers = self->_offersController.Get();
    // Deactivating first lets OnDeactivate send the closing event now, while the offer is still
    // set.
    self->gameObject().SetActive(false);
    self->scene().Destroy(self->gameObject());
    // Last: the discount's end rebuilds the strip, which may take this widget with it.
    if (offers && offer) offers->RemoveDiscount(*offer);
}

// The popup is opened before listeners hear of the press. Without a UI system no popup opens, but
// the event is still raised.
void OfferWidgetView::OnPressedMe() {
    if (!_offerInfo) return;
    OpenPopupOf(_uiSystem.Get(), *_offerInfo);
    _onPressedItem.Invoke(_offerInfo);
}

// The offer, start time and opened flag are not listed: they belong to one run of the widget and
// come from Setup.
void OfferWidgetView::Reflect(engine::Fields& f) {
    f("_image", _image);
    f("_backGlowImage", _backGlowImage);
    f("_timerObj", _timerObj);
    f("_timerText", _timerText);
    f.Method("OnPressedMe", &OfferWidgetView::OnPressedMe);
}

} // namespace game
