/*
 * Moves the offers of the design table through the player's preparing, active and finished lists
 * and opens their popups. Setup resolves the services, indexes the table, launches what passes and
 * then subscribes to level, order, battle, step and location events. All but the location event
 * lead to UpdateOffers, which finishes, starts and prepares offers; each of those moves calls
 * UpdateOffers again, so it must cope with being re-entered. Changes go through the player logic,
 * while the resulting records are read back from the player data. Popups wait in coroutines until
 * nothing else is on screen.
 */
#include "shop/OffersController.h"

#include <algorithm>

#include "core/DateTimeHelper.h"
#include "core/GameContextRoot.h"
#include "core/IGameController.h"
#include "core/IGameScenarioSystem.h"
#include "core/IUISystem.h"
#include "data/items/BuildingProfile.h"
#include "data/items/IGameData.h"
#include "data/records/BuildingData.h"
#include "data/records/OfferData.h"
#include "data/records/OffersData.h"
#include "data/records/OffersProfile.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "shop/FullscreenOfferPopup.h"

namespace game {

namespace {

// The result points into the vector itself, so it must not be kept across a call that may add or
// remove records.
OfferData* FirstOfferWithId(std::vector<OfferData>& list, const std::string& id) {
    auto it = std::find_if(list.begin(), list.end(), [&](const OfferData& o) { return o.Id() == id; });
    return it == list.end() ? nullptr : &*it;
}

// Weight first, ties in table order (the input is in table order).
void SortByWeight(std::vector<const OfferInfo*>& offers) {
    // Heavier offers come first. Weights 5, 9, 5 in table order give 9, then the first 5, then the
    // second 5; a plain sort could swap the two fives.
    std::stable_sort(offers.begin(), offers.end(), [](const OfferInfo* a, const OfferInfo* b) { return a->Weight > b->Weight; });
}

// Run after SortByWeight: the partition is stable, so the weight order survives inside both the
// special and the ordinary group.
void SpecialFirst(std::vector<const OfferInfo*>& offers) {
    std::stable_partition(offers.begin(), offers.end(), [](const OfferInfo* o) { return o->IsSpecialOffer; });
}

} // namespace

// --- set-up -------------------------------------------------------------------------------------

void OffersController::Inject() {
    // Each service may be missing. Setup insists on the player data, player logic and game data;
    // the scenario, game controller and UI system are optional, so every use of them tests for
    // null.
    const engine::Container& services = GameContextRoot::Services();
    _playerData = services.TryResolve<IPlayerData>();
    _playerLogic = services.TryResolve<IPlayerLogic>();
    _gameData = services.TryResolve<IGameData>();
    _scenario = services.TryResolve<IGameScenarioSystem>();
    _gameController = services.TryResolve<IGameController>();
    _uiSystem = services.TryResolve<IUISystem>();
}

void OffersController::Setup() {
    Inject();
    // Leaving here skips the subscriptions and the set-up event too, so nothing later triggers an
    // update from this object.
    if (!_playerData || !_playerLogic || !_gameData) {
        engine::Log::Error("The offers have no player or design data; no offer is launched");
        return;
    }
    _allOffers.clear();
    _allOffersDict.clear();
    for (const OfferInfo& offer : _gameData->OffersProfile().OfferInfos()) {
        // The first row with an id wins. A later duplicate is logged and left out of both the map
        // and the list, which keeps the two in step. Both hold pointers to the profile's own rows,
        // so those rows must outlive them.
        if (!_allOffersDict.emplace(offer.Id, &offer).second) {
            engine::Log::Error("The offers dict already contains an offer with " + offer.Id + " id!");
            continue;
        }
        _allOffers.push_back(&offer);
    }

    // What passes at start-up is launched quietly: no events, no popups of its own.
    OffersData& offers = _playerData->OffersData();
    for (const OfferInfo* offer : _allOffers) {
        if (HasRecordIn(offers.FinishedOffers(), offer->Id) || HasRecordIn(offers.ActiveOffers(), offer->Id) ||
            HasRecordIn(offers.PreparingOffers(), offer->Id)) {
            continue;
        }
        bool prepareFirst = false;
        if (!IsOfferActivePhase1(*offer, prepareFirst)) continue;
        // The player logic is called directly, not through StartOffer or PrepareOffer, because
        // those would run UpdateOffers and, for a start, raise the started event in the middle of
        // this loop.
        if (prepareFirst) _playerLogic->PrepareOffer(*offer);
        else _playerLogic->StartOffer(*offer);
    }
    // Discounts that ran out while the game was closed.
    const std::vector<OfferData> active = offers.ActiveOffers();
    for (const OfferData& record : active) {
        const OfferInfo* offer = FindOffer(record.Id());
        if (offer && !record.IsFullPrice() && IsOfferTimeOut(offer, record.StartTime())) _playerLogic->RemoveDiscount(*offer);
    }
    // This update comes after the quiet launches and before the subscriptions: it finishes offers
    // that no longer pass and starts prepared ones whose counts are reached.
    UpdateOffers();
    Subscribe();
    _onSetup.Invoke(nullptr);
    ShowSpecialOfferOnStartup();
}

void OffersController::Subscribe() {
    // Setup may run again; the flag keeps the handlers from being added twice.
    if (_subscribed) return;
    _subscribed = true;
    // The level is noted before subscribing, so a notification that only repeats the current value
    // does not cause an update.
    _observedLevel = _playerData->Level().Value();
    _levelSubscription = _playerData->Level().Subscribe([this](const int& level) { OnLevelChanged(level); });
    _playerLogic->OnCompleteOrder().Add(this, &OffersController::OnOrderCompleted);
    _playerLogic->OnBattleEnded().Add(this, &OffersController::OnBattleEnded);
    if (_scenario) _scenario->OnStepActivated().Add(this, &OffersController::OnStepActivated);
    if (_gameController) _gameController->OnLocationOpened().Add(this, &OffersController::OnLocationOpened);
}

void OffersController::OnLevelChanged(int level) {
    if (level == _observedLevel) return;
    _observedLevel = level;
    UpdateOffers();
}

void OffersController::OnOrderCompleted(IOrder2* /*order*/) { UpdateOffers(); }
void OffersController::OnBattleEnded() { UpdateOffers(); }
void OffersController::OnStepActivated(std::string /*stepId*/) { UpdateOffers(); }
// Opening a location changes no offer lists; it only queues the popups, on the first opening and
// on later ones alike.
void OffersController::OnLocationOpened(bool /*first*/) { ShowAllSpecialOffers(); }

// The level handler captures this object, so it has to be gone before the object is.
void OffersController::OnDestroyed() { _levelSubscription.Dispose(); }

// --- lists --------------------------------------------------------------------------------------

std::vector<const OfferInfo*> OffersController::ActiveOffersWhere(bool (*keep)(const OfferInfo&)) const {
    std::vector<const OfferInfo*> list;
    for (const OfferInfo* offer : _allOffers) {
        // An offer counts as running only while the player has an active record for it. The table
        // order in which the list is filled is what SortByWeight falls back on for equal weights.
        if (keep(*offer) && ActiveRecord(*offer)) list.push_back(offer);
    }
    SortByWeight(list);
    return list;
}

std::vector<const OfferInfo*> OffersController::GetActiveOffers() const {
    std::vector<const OfferInfo*> list = ActiveOffersWhere([](const OfferInfo&) { return true; });
    // Special offers go ahead of heavier ordinary ones: an ordinary offer of weight 9 follows a
    // special one of weight 2.
    SpecialFirst(list);
    return list;
}

std::vector<const OfferInfo*> OffersController::GetActiveSpecialOffers() const {
    return ActiveOffersWhere([](const OfferInfo& offer) { return offer.IsSpecialOffer; });
}

std::vector<const OfferInfo*> OffersController::GetActiveWidgetOffers() const {
    return ActiveOffersWhere([](const OfferInfo& offer) { return offer.ShowWidget; });
}

const OfferInfo* OffersController::FindOffer(const std::string& id) const {
    // Null means the table has no such offer, which can happen for an id read from a saved record;
    // callers have to test for it.
    auto it = _allOffersDict.find(id);
    return it == _allOffersDict.end() ? nullptr : it->second;
}

OfferData* OffersController::ActiveRecord(const OfferInfo& offer) const {
    // The record belongs to the player's active list and is not a copy. Fetch it again after any
    // start or finish instead of holding on to it.
    return _playerData ? FirstOfferWithId(_playerData->OffersData().ActiveOffers(), offer.Id) : nullptr;
}

bool OffersController::HasRecordIn(const std::vector<OfferData>& list, const std::string& id) const {
    return std::any_of(list.begin(), list.end(), [&](const OfferData& o) { return o.Id() == id; });
}

// --- rules --------------------------------------------------------------------------------------

bool OffersController::IsOfferActivePhase1(const OfferInfo& offer, bool& shouldPrepareFirst) const {
    // Set before any test, so the caller gets a defined value even when the answer is false.
    shouldPrepareFirst = offer.LaunchTriggerAfterBattleCount > 0 || offer.LaunchTriggerAfterOrderCount > 0;
    // Offers under manual control are not launched by their triggers; they start through
    // StartOffer or ShowSpecialOfferNow. Phase 2 has no such test, so once active they are kept or
    // finished like the others.
    if (offer.ManualControl || offer.PurchaseLimit <= 0) return false;
    return PassesTriggers(offer);
}

// Every condition that is set must hold, and one left empty or at 0 does not restrict the offer.
// Both phases share these tests, so an offer is launched and kept by the same rules.
bool OffersController::PassesTriggers(const OfferInfo& offer) const {
    if (!_playerData) return false;
    const int level = _playerData->Level().Value();
    // The launch level is included and the stop level is not: with launch 5 and stop 10 the offer
    // passes at levels 5 to 9.
    if (level < offer.LaunchTriggerAfterPlayerLevel) return false;
    // A stop level left at 0 in the table means no stop level, not "stopped from the start".
    if (offer.StopTriggerAfterPlayerLevel > 0 && level >= offer.StopTriggerAfterPlayerLevel) return false;
    const std::string current = _scenario ? _scenario->CurrentStepId() : std::string();
    // A result above 0 means the launch step still lies ahead. Being on the launch step itself
    // already passes, while being on the stop step below already fails. Without a scenario the
    // launch step is not tested, but a stop step counts as reached.
    if (!offer.LaunchTriggerAfterQuest.empty() && _scenario &&
        _scenario->CompareSteps(offer.LaunchTriggerAfterQuest, current) > 0) {
        return false;
    }
    if (!offer.StopTriggerAfterQuest.empty() && (!_scenario || _scenario->CompareSteps(offer.StopTriggerAfterQuest, current) <= 0)) {
        return false;
    }
    // Chains offers: this one waits until the named offer has a record in the finished list.
    if (!offer.LaunchTriggerIfOfferWithIdStopped.empty() &&
        !HasRecordIn(_playerData->OffersData().FinishedOffers(), offer.LaunchTriggerIfOfferWithIdStopped)) {
        return false;
    }
    const auto& buildings = offer.LaunchTriggerAfterBuildingsWithLevelBuilt;
    if (!buildings.empty()) {
        const std::vector<BuildingData*> owned = _playerData->Buildings();
        // One matching pair is enough. The player needs a building of that type at the given level
        // or higher; a trigger without a building never matches.
        const bool met = std::any_of(buildings.begin(), buildings.end(), [&](const BuildingWithLevelTrigger& t) {
            return t.Building && std::any_of(owned.begin(), owned.end(), [&](const BuildingData* b) {
                       return b && b->TypeId() == t.Building->Id() && b->Level() >= t.Level;
                   });
        });
        if (!met) return false;
    }
    return true;
}

bool OffersController::IsOfferActivePhase2(const OfferInfo& offer, const OfferData* record) const {
    // With no current step the answer is false for any offer, so UpdateOffers must not ask then,
    // or it would finish everything the player has.
    if (!_scenario || _scenario->CurrentStepId().empty() || offer.PurchaseLimit <= 0) return false;
    if (!PassesTriggers(offer)) return false;
    // Only a preparing offer brings its record. Progress is counted from the totals stored in it:
    // with 12 battles at the start and a trigger of 3, a total of 14 gives 2 and still waits, 15
    // gives 3 and passes. If both counts are set, both must be reached.
    if (record) {
        if (offer.LaunchTriggerAfterBattleCount > 0 &&
            _playerData->BattlesCount() - record->StartBattlesCount() < offer.LaunchTriggerAfterBattleCount) {
            return false;
        }
        if (offer.LaunchTriggerAfterOrderCount > 0 &&
            _playerData->CompletedOrdersCount() - record->StartCompletedOrdersCount() < offer.LaunchTriggerAfterOrderCount) {
            return false;
        }
    }
    return true;
}

bool OffersController::IsOfferTimeOut(const OfferInfo* offer, int startTime) {
    // A life time of 0 or less never runs out. Otherwise the limit itself counts as over: with
    // 3600, the discount ends once 3600 seconds have passed.
    if (!offer || offer->LifeTimeSec <= 0) return false;
    return DateTimeHelper::ElapsedSeconds(startTime, DateTimeHelper::GetNowSeconds()) >= offer->LifeTimeSec;
}

void OffersController::UpdateOffers() {
    if (!_playerData || !_playerLogic || _allOffers.empty()) return;
    // An update nested in another one's changes finds the lists as they are now; each entry is
    // looked at again before it is acted on, so no offer is started or finished twice.
    OffersData& offers = _playerData->OffersData();
    // With no step running (before the story is set up, after its last step) nothing can be
    // kept or stopped by the story: the player keeps the offers they have.
    const bool storyRuns = _scenario && !_scenario->CurrentStepId().empty();
    if (storyRuns) {
        // Ids are collected first because FinishOffer and the updates nested in it change the
        // lists, which would break a loop over the records themselves.
        std::vector<std::string> activeIds;
        for (const OfferData& r : offers.ActiveOffers()) activeIds.push_back(r.Id());
        for (const std::string& id : activeIds) {
            const OfferInfo* offer = FindOffer(id);
            OfferData* record = offer ? ActiveRecord(*offer) : nullptr;
            // Skips offers the table no longer lists and those a nested update has already
            // finished.
            if (!record) continue;
            // A grant whose finish the game did not live to save is finished now.
            const bool usedUp = record->PurchasedTimes() >= offer->PurchaseLimit;
            // Null is passed for the record because the battle and order counts matter only before
            // the start; an active offer is held to the shared triggers alone.
            if (usedUp || !IsOfferActivePhase2(*offer, nullptr)) FinishOffer(*offer);
        }
        std::vector<std::string> preparingIds;
        for (const OfferData& r : offers.PreparingOffers()) preparingIds.push_back(r.Id());
        for (const std::string& id : preparingIds) {
            const OfferInfo* offer = FindOffer(id);
            if (!offer) continue;
            OfferData* record = FirstOfferWithId(offers.PreparingOffers(), id);
            // The record may have left the preparing list during an earlier turn of this loop.
            if (!record || ActiveRecord(*offer)) continue;
            if (IsOfferActivePhase2(*offer, record)) {
                StartOffer(*offer);
                ShowSpecialOfferAsNew(*offer);
            }
        }
    }
    for (const OfferInfo* offer : _allOffers) {
        // A record in any of the three lists rules the offer out, so a finished one is not
        // launched again by its triggers. The lists are asked anew for each offer, since a start
        // or preparation earlier in the loop may have launched later ones.
        if (HasRecordIn(offers.FinishedOffers(), offer->Id) || HasRecordIn(offers.ActiveOffers(), offer->Id) ||
            HasRecordIn(offers.PreparingOffers(), offer->Id)) {
            continue;
        }
        bool prepareFirst = false;
        if (!IsOfferActivePhase1(*offer, prepareFirst)) continue;
        if (prepareFirst) {
            PrepareOffer(*offer);
        } else {
            StartOffer(*offer);
            ShowSpecialOfferAsNew(*offer);
        }
    }
}

// --- moves --------------------------------------------------------------------------------------

void OffersController::StartOffer(const OfferInfo& offer) {
    if (!_playerLogic) return;
    // An offer runs once at a time: a second active record would shadow the first.
    if (ActiveRecord(offer)) return;
    _playerLogic->StartOffer(offer);
    // The update runs before the event, so listeners find settled lists. Events of offers started
    // or finished by the nested update therefore arrive before this offer's own.
    UpdateOffers();
    _onOfferStarted.Invoke(&offer);
}

void OffersController::FinishOffer(const OfferInfo& offer) {
    // Requiring an active record makes a second call for the same offer harmless and ends the
    // recursion through UpdateOffers.
    if (!_playerLogic || !ActiveRecord(offer)) return;
    _playerLogic->FinishOffer(offer);
    // An offer that waits for this one to stop can launch here, before the finished event is
    // raised.
    UpdateOffers();
    _onOfferFinished.Invoke(&offer);
}

void OffersController::PrepareOffer(const OfferInfo& offer) {
    // Preparing raises no event and opens no popup; both come when UpdateOffers later starts the
    // offer.
    if (!_playerLogic || !_playerData || HasRecordIn(_playerData->OffersData().PreparingOffers(), offer.Id)) return;
    _playerLogic->PrepareOffer(offer);
    UpdateOffers();
}

void OffersController::RemoveDiscount(const OfferInfo& offer) {
    if (!_playerLogic) return;
    _playerLogic->RemoveDiscount(offer);
    UpdateOffers();
}

void OffersController::PurchaseOffer(const OfferInfo& offer) {
    if (!_playerLogic) return;
    const OfferData* before = ActiveRecord(offer);
    if (!before) {
        engine::Log::Warning("The offer " + offer.Id + " is not active; nothing is granted");
        return;
    }
    // Used up but not yet finished (the game stopped between the two saves): no second grant.
    if (before->PurchasedTimes() >= offer.PurchaseLimit) {
        FinishOffer(offer);
        return;
    }
    const OfferData* record = _playerLogic->AddOfferContent(offer);
    // The record returned by the player logic is tested, not the pointer taken before the grant.
    // With a limit of 3 the offer stays active until the record shows 3 purchases.
    if (record && record->PurchasedTimes() >= offer.PurchaseLimit) FinishOffer(offer);
}

void OffersController::ShowSpecialOfferNow(std::string offerId) {
    auto it = std::find_if(_allOffers.begin(), _allOffers.end(), [&](const OfferInfo* o) { return o->Id == offerId; });
    // An unknown id and a missing player logic end in the same error, and nothing is started.
    if (it == _allOffers.end() || !_playerLogic) {
        engine::Log::Error("Cannot find offer with id - " + offerId);
        return;
    }
    StartOffer(**it);   // an offer already running is only shown again
    _playerLogic->ShowSpecialOffer(**it);
}

// --- popups -------------------------------------------------------------------------------------

BasePopup* OffersController::OpenOfferPopup(const OfferInfo& offer) {
    if (!_uiSystem) return nullptr;
    auto* popup = _uiSystem->OpenPopup<FullscreenOfferPopup>(offer.IsCharacterOffer() ? FullscreenOfferPopup::kCharacterPath
                                                                                      : FullscreenOfferPopup::kPath);
    // The popup gets the active record as it is now, which is null when the offer is not running.
    if (popup) popup->Setup(offer, ActiveRecord(offer));
    return popup;
}

BasePopup* OffersController::ShowSpecialOffer(const OfferInfo& offer) {
    const OfferData* record = ActiveRecord(offer);
    // No popup for an offer that is not running or has lost its discount. Null also tells
    // AllOffersRoutine to go straight on to the next offer.
    if (!record || record->IsFullPrice()) return nullptr;
    // A clock set back makes the time since the last show 0: the popup waits for a real day.
    if (record->LastSpecialShowTime() >= 0 &&
        DateTimeHelper::ElapsedSeconds(record->LastSpecialShowTime(), DateTimeHelper::GetNowSeconds()) < kSpecialOfferShowIntervalSec) {
        return nullptr;
    }
    return ShowSpecialOfferWithoutDayCheck(offer);
}

BasePopup* OffersController::ShowSpecialOfferWithoutDayCheck(const OfferInfo& offer) {
    // Only an active record is required here: unlike ShowSpecialOffer, this also opens for an
    // offer at full price.
    if (!ActiveRecord(offer)) return nullptr;
    BasePopup* popup = OpenOfferPopup(offer);
    if (_playerLogic) _playerLogic->ShowSpecialOffer(offer);
    return popup;
}

bool OffersController::IsQuestStepNow() const { return _scenario && _scenario->IsCurrentStepQuest(); }

bool OffersController::IsInCampNow() const {
    // Without a game controller the player counts as being in the camp, so popups are not held
    // back for good.
    return !_gameController || _gameController->CurrentState() == GameState::Location;
}

bool OffersController::IsFreeToShowNow() const {
    // An offer waits for a quest step, and for the player to close whatever window is open: it
    // never covers a level-up, a dialogue or a screen the player is busy with.
    if (!IsQuestStepNow()) return false;
    IUISystem* ui = _uiSystem.Get();
    return !ui || ui->GetOpenedPopups().empty();
}

void OffersController::StopShowRoutines() {
    // The start-up routine is left alone; only the new-offer and all-offers routines replace one
    // another.
    StopRoutine(_allOffersRoutine);
    StopRoutine(_newOfferRoutine);
}

void OffersController::ShowSpecialOfferAsNew(const OfferInfo& offer) {
    // Only the latest request stays pending: if two offers start in one update, the second call
    // stops the first one's wait.
    StopShowRoutines();
    // The routine gets the id instead of the offer, since it outlives this call and looks the
    // offer up again after waiting.
    _newOfferRoutine = StartRoutine(NewOfferRoutine(engine::Ref<OffersController>(this), offer.Id));
}

void OffersController::ShowAllSpecialOffers() {
    StopShowRoutines();
    _allOffersRoutine = StartRoutine(AllOffersRoutine(engine::Ref<OffersController>(this)));
}

void OffersController::ShowSpecialOfferOnStartup() {
    StopRoutine(_startupRoutine);
    _startupRoutine = StartRoutine(StartupRoutine(engine::Ref<OffersController>(this)));
}

engine::Task<void> OffersController::NewOfferRoutine(engine::Ref<OffersController> self, std::string offerId) {
    // What launches an offer (a quest's experience raising the level) is often the end of a quest
    // step: the story moves on to its next step only after that call, so the step looked at
    // here is the one the launch left behind.
    co_await engine::NextFrame();
    while (self && !(self->IsFreeToShowNow() && self->IsInCampNow())) co_await engine::WaitSeconds(0.5);
    // The controller may have gone during a wait, so the reference is tested before each further
    // use.
    if (!self) co_return;
    if (const OfferInfo* offer = self->FindOffer(offerId)) self->ShowSpecialOffer(*offer);
}

engine::Task<void> OffersController::AllOffersRoutine(engine::Ref<OffersController> self) {
    while (self && !self->IsFreeToShowNow()) co_await engine::WaitSeconds(0.5);
    if (!self) co_return;
    // Ids are kept because the offers may change while a popup is open. Each one is looked up
    // again, and ShowSpecialOffer repeats its tests at that moment.
    std::vector<std::string> ids;
    for (const OfferInfo* offer : self->GetActiveSpecialOffers()) ids.push_back(offer->Id);
    for (const std::string& id : ids) {
        if (!self) co_return;
        const OfferInfo* offer = self->FindOffer(id);
        // Popups open one after another: the loop moves on when the current one is closing or
        // gone.
        engine::Ref<BasePopup> popup(offer ? self->ShowSpecialOffer(*offer) : nullptr);
        // A popup that goes without its close step (its countdown ended) lets the next one come too.
        while (popup && !popup->IsClosing()) co_await engine::NextFrame();
    }
}

engine::Task<void> OffersController::StartupRoutine(engine::Ref<OffersController> self) {
    while (self && !self->IsFreeToShowNow()) co_await engine::WaitSeconds(0.5);
    if (!self || !self->_playerData) co_return;
    const std::vector<const OfferInfo*> list = self->GetActiveSpecialOffers();
    if (list.empty()) co_return;
    // Successive starts of the game go round the special offers.
    const std::string& last = self->_playerData->OffersData().LastShowedSpecialOfferIdOnStartup();
    // The first offer is taken when there is only one or none was shown before.
    size_t chosen = 0;
    if (list.size() > 1 && !last.empty()) {
        auto it = std::find_if(list.begin(), list.end(), [&](const OfferInfo* o) { return o->Id == last; });
        // With offers A, B, C and B shown last, index 1 becomes 2 and C is next; after C, (2 + 1)
        // % 3 gives 0 and A comes again. If the last one is no longer listed, the second offer is
        // taken.
        if (it == list.end()) chosen = 1;
        else chosen = (static_cast<size_t>(it - list.begin()) + 1) % list.size();
    }
    // The day check is skipped, so a start of the game shows its offer even if that offer was seen
    // a few hours ago.
    self->ShowSpecialOfferWithoutDayCheck(*list[chosen]);
}

void OffersController::Reflect(engine::Fields& f) {
    // Only the icons are exposed to field reflection; the lists, routines and subscriptions are
    // run-time state.
    f("_storageSlotsOfferIcon", _storageSlotsOfferIcon);
    f("_orderSlotsOfferIcon", _orderSlotsOfferIcon);
    f("_hardCoinsOfferIcon", _hardCoinsOfferIcon);
}

} // namespace game
