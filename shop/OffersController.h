#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "data/offers/IOffersController.h"
#include "engine/async/Task.h"
#include "engine/rx/Disposable.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class BasePopup;
class IGameController;
class IGameData;
class IGameScenarioSystem;
class IOrder2;
class IPlayerData;
class IPlayerLogic;
class IUISystem;
class OfferData;

// Decides which offers of the design table the player has: launches them when their triggers
// pass, finishes them when they stop passing or are used up, and opens the full-screen popups of
// special offers once after start-up, when one starts and each time the camp opens. The lists
// live in the profile; this object only keeps the table and its routines.
class OffersController : public engine::Component, public IOffersController {
public:
    static constexpr int kSpecialOfferShowIntervalSec = 86401;   // a whole day and a second

    // IOffersController
    engine::Event<const OfferInfo*>& OnOfferStarted() override { return _onOfferStarted; }
    engine::Event<const OfferInfo*>& OnOfferFinished() override { return _onOfferFinished; }
    engine::Event<const OfferInfo*>& OnSetup() override { return _onSetup; }
    std::vector<const OfferInfo*> GetActiveOffers() const override;
    std::vector<const OfferInfo*> GetActiveSpecialOffers() const override;
    std::vector<const OfferInfo*> GetActiveWidgetOffers() const override;
    engine::SpriteRef StorageSlotsOfferIcon() const override { return _storageSlotsOfferIcon; }
    engine::SpriteRef OrderSlotsOfferIcon() const override { return _orderSlotsOfferIcon; }
    engine::SpriteRef HardCoinsOfferIcon() const override { return _hardCoinsOfferIcon; }
    void Setup() override;
    void PurchaseOffer(const OfferInfo& offer) override;
    void ShowSpecialOfferNow(std::string offerId) override;
    void StartOffer(const OfferInfo& offer) override;
    void FinishOffer(const OfferInfo& offer) override;
    void RemoveDiscount(const OfferInfo& offer) override;

    // the rules
    // Whether an offer without any record may be launched now; `shouldPrepareFirst` tells whether
    // it must wait for battles or orders first.
    bool IsOfferActivePhase1(const OfferInfo& offer, bool& shouldPrepareFirst) const;
    // Whether an active offer (no record) or a preparing one (its record) may go on.
    bool IsOfferActivePhase2(const OfferInfo& offer, const OfferData* record) const;
    // The discount has run out: a life time above 0 has passed since `startTime`.
    static bool IsOfferTimeOut(const OfferInfo* offer, int startTime);
    void UpdateOffers();
    void PrepareOffer(const OfferInfo& offer);

    // the popups
    // Opens the offer's popup when it is active, discounted and not shown within a day.
    BasePopup* ShowSpecialOffer(const OfferInfo& offer);
    BasePopup* ShowSpecialOfferWithoutDayCheck(const OfferInfo& offer);
    void ShowSpecialOfferAsNew(const OfferInfo& offer);
    void ShowAllSpecialOffers();
    void ShowSpecialOfferOnStartup();
    // The popup of one offer, set up with its record: the character popup for a character offer.
    BasePopup* OpenOfferPopup(const OfferInfo& offer);

    // look-ups
    const OfferInfo* FindOffer(const std::string& id) const;
    // The first active record of the offer, or null.
    OfferData* ActiveRecord(const OfferInfo& offer) const;
    // The running offers that pass keep, by weight.
    std::vector<const OfferInfo*> ActiveOffersWhere(bool (*keep)(const OfferInfo&)) const;

    // engine
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

private:
    void Inject();
    void Subscribe();
    void OnLevelChanged(int level);
    void OnOrderCompleted(IOrder2* order);
    void OnBattleEnded();
    void OnStepActivated(std::string stepId);
    void OnLocationOpened(bool first);
    void UpdateOffersFromTrigger() { UpdateOffers(); }
    // The level, step, finished-offer and building tests both the launch and the keep test make.
    bool PassesTriggers(const OfferInfo& offer) const;
    bool HasRecordIn(const std::vector<OfferData>& list, const std::string& id) const;
    bool IsQuestStepNow() const;
    bool IsInCampNow() const;
    bool IsFreeToShowNow() const;
    void StopShowRoutines();

    static engine::Task<void> NewOfferRoutine(engine::Ref<OffersController> self, std::string offerId);
    static engine::Task<void> AllOffersRoutine(engine::Ref<OffersController> self);
    static engine::Task<void> StartupRoutine(engine::Ref<OffersController> self);

    // services
    engine::Ref<IPlayerData> _playerData;
    engine::Ref<IPlayerLogic> _playerLogic;
    engine::Ref<IGameData> _gameData;
    engine::Ref<IGameScenarioSystem> _scenario;
    engine::Ref<IGameController> _gameController;
    engine::Ref<IUISystem> _uiSystem;

    // the table, copied at the set-up
    std::vector<const OfferInfo*> _allOffers;
    std::unordered_map<std::string, const OfferInfo*> _allOffersDict;

    engine::RoutineHandle _allOffersRoutine;
    engine::RoutineHandle _startupRoutine;
    engine::RoutineHandle _newOfferRoutine;

    engine::SpriteRef _storageSlotsOfferIcon;
    engine::SpriteRef _orderSlotsOfferIcon;
    engine::SpriteRef _hardCoinsOfferIcon;

    engine::Event<const OfferInfo*> _onOfferStarted;
    engine::Event<const OfferInfo*> _onOfferFinished;
    engine::Event<const OfferInfo*> _onSetup;

    engine::Disposable _levelSubscription;
    int _observedLevel = -1;
    bool _subscribed = false;
};

} // namespace game
