/*
 * Runs the work on a camp object from the tap on its bubble to the change of state. OnActionNow
 * may first list the needs; OnActionNowPart2 checks tool and items and creates the order;
 * FollowOrder remembers its id and listens for its end; OnCompleteMyOrder moves the object to the
 * next state. Setup joins this path midway by finding an order that is already running. Van
 * upgrades use the same following but have their own checks and price. The entry points call
 * Inject first, since each of them depends on the services.
 */
#include "location/CustomObjectVan.h"

#include <any>

#include "core/Constants.h"
#include "core/GameContextRoot.h"
#include "core/ICustomObjectPopup.h"
#include "core/IDialogueSystem.h"
#include "core/IGameFactory.h"
#include "core/IUISystem.h"
#include "core/analytics/CommonEvent.h"
#include "data/hints/IHintSystem.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/orders/IOrder2.h"
#include "data/records/CharacterData.h"
#include "data/records/CharacterEquipment.h"
#include "data/records/CustomObjectData.h"
#include "data/records/GDM_Van.h"
#include "data/records/VanData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "location/NeedResourcesForRepairPopup.h"

namespace game {

namespace {

// Whether some character wears equipment of that type (for none, any character will do).
bool SomeCharacterHas(const IPlayerData& playerData, EquipmentType type) {
    for (const CharacterData* character : playerData.Characters()) {
        if (!character) continue;
        // Type Nothing still needs one character to exist: an empty list gives false whatever the
        // type.
        if (type == EquipmentType::Nothing || character->Equipment().GetEquipment(type)) return true;
    }
    return false;
}

} // namespace

void CustomObjectVan::Reflect(engine::Fields& f) {
    CustomObjectBase::Reflect(f);
    f("obstacles", obstacles);
    f("orderActionEffect", orderActionEffect);
}

void CustomObjectVan::Inject() {
    // A scene without the composition root (a tool, a test) keeps the services it was given.
    GameContextRoot* root = scene().FindFirst<GameContextRoot>(true);
    if (!root) return;
    const engine::Container& services = root->container();
    // Each service is replaced only if the container binds it; an unbound one keeps the value it
    // had, so calling this repeatedly does no harm.
    if (services.IsBound<IGameData>()) _services.gameData = services.Resolve<IGameData>();
    if (services.IsBound<IPlayerData>()) _services.playerData = services.Resolve<IPlayerData>();
    if (services.IsBound<IPlayerLogic>()) _services.playerLogic = services.Resolve<IPlayerLogic>();
    if (services.IsBound<IGameFactory>()) _services.gameFactory = services.Resolve<IGameFactory>();
    if (services.IsBound<IHintSystem>()) _services.hintSystem = services.Resolve<IHintSystem>();
    if (services.IsBound<IUISystem>()) _services.uiSystem = services.Resolve<IUISystem>();
    if (services.IsBound<IDialogueSystem>()) _services.dialogueSystem = services.Resolve<IDialogueSystem>();
}

// --- restoring ----------------------------------------------------------------------------------

void CustomObjectVan::Setup(const CustomObjectData& data) {
    Inject();
    // The state is restored before the order is looked for, because the order's completion reads
    // the next state from the current one.
    SetState(data.State());
    SetupMyOrderIfExist();
}

void CustomObjectVan::SetupMyOrderIfExist() {
    if (!_services.playerLogic) return;
    // Only the repair kind is picked up again: the van's upgrade order ends on its own.
    for (IOrder2* order : _services.playerLogic->Orders()) {
        // Orders are matched by the object's id, so two objects with the same id would both follow
        // the same order.
        if (order && order->OrderType() == Order2Type::CustomAnimation && order->SecondId() == Id()) {
            FollowOrder(order);
            return;
        }
    }
}

void CustomObjectVan::FollowOrder(IOrder2* order) {
    // Only one order is followed at a time. An earlier one, if still subscribed, is turned away by
    // the id check in the handlers.
    myOrderId = order->Id();
    order->OnCompleted().Remove(this, &CustomObjectVan::OnCompleteMyOrder);
    order->OnCompleted().Add(this, &CustomObjectVan::OnCompleteMyOrder);
    order->OnCancelled().Remove(this, &CustomObjectVan::OnCancelledOrder);
    order->OnCancelled().Add(this, &CustomObjectVan::OnCancelledOrder);
}

void CustomObjectVan::OnCompleteMyOrder(IOrder2* order) {
    if (!order || order->Id() != myOrderId) return;
    order->OnCompleted().Remove(this, &CustomObjectVan::OnCompleteMyOrder);
    order->OnCancelled().Remove(this, &CustomObjectVan::OnCancelledOrder);
    // The id is cleared before the state changes, so an order started from within OnOrderCompleted
    // would keep its own id.
    myOrderId.clear();
    const CustomObjectStateInfo* info = ActualStateInfo();
    if (!info) return;  // the state was refused before; nothing to move on from
    // Read before SetState, after which the current state's info is a different one.
    const int next = info->NextState;
    SetState(next);
    // SetState may refuse the number. With two states and a NextState of 2, the object stays where
    // it was and the kind is not told of a completion.
    if (_state == next) OnOrderCompleted(next);
}

void CustomObjectVan::OnCancelledOrder(IOrder2* order) {
    if (!order || order->Id() != myOrderId) return;
    order->OnCompleted().Remove(this, &CustomObjectVan::OnCompleteMyOrder);
    order->OnCancelled().Remove(this, &CustomObjectVan::OnCancelledOrder);
    // A cancel only stops the following: the state stays, so its work can be started again.
    myOrderId.clear();
}

// --- states -------------------------------------------------------------------------------------

void CustomObjectVan::SetState(int newState) {
    CustomObjectBase::SetState(newState);
    // Asked after the base call because the answer depends on _state: for the van, state 0 stands
    // and state 1 does not. After a refused state it is worked out from the old one, so nothing
    // moves. The call is virtual, so each kind applies its own rule here.
    const bool standing = CollidersIsActive();
    if (engine::GameObject* o = obstacles.Get()) o->SetActive(standing);
    if (engine::BoxCollider* box = Box()) box->SetEnabled(standing);
}

int CustomObjectVan::GetLevel() const {
    return _services.playerData ? _services.playerData->VanData().Level() : 0;
}

void CustomObjectVan::SetActionEffects(bool on) {
    if (engine::GameObject* effect = orderActionEffect.Get()) effect->SetActive(on);
}

// --- bubbles ------------------------------------------------------------------------------------

ICustomObjectPopup* CustomObjectVan::GetMyPopup() {
    Inject();
    const CustomObjectStateInfo* info = ActualStateInfo();
    // A state without a popup name offers no bubble, which callers must expect as null.
    if (!info || info->StatePopup.empty() || !_services.gameFactory) return nullptr;
    ICustomObjectPopup* bubble = _services.gameFactory->CreateCustomObjectPopup(info->StatePopup, transform());
    if (bubble) bubble->OnClicked().Add(this, &CustomObjectVan::OnActionNow);
    return bubble;
}

IVanInteractionPopup* CustomObjectVan::GetRepairedVanPopup() {
    Inject();
    if (!_services.gameFactory) return nullptr;
    IVanInteractionPopup* bubble = _services.gameFactory->CreateVanInteractionPopup(*this);
    if (!bubble) return nullptr;
    bubble->Setup();
    bubble->OnVanUpgradePressed().Add(this, &CustomObjectVan::OpenVanUpgradePopup);
    return bubble;
}

void CustomObjectVan::OpenVanUpgradePopup() {
    if (!_services.uiSystem) return;
    auto* popup = _services.uiSystem->OpenPopup<BasePopup>(Constants::VAN_UPGRADE_POPUP);
    auto* upgrade = popup ? popup->gameObject().GetComponent<IVanUpgradePopup>() : nullptr;
    if (!upgrade) {
        // Logged only when a popup did open but lacks the upgrade interface; if none opened, the
        // method just returns.
        if (popup) engine::Log::Error("The popup '" + std::string(Constants::VAN_UPGRADE_POPUP) + "' offers no van upgrade");
        return;
    }
    upgrade->Setup(this, true);
    upgrade->OnUpgradeClicked().Add(this, &CustomObjectVan::StartVanUpgrade);
}

// --- the work -----------------------------------------------------------------------------------

bool CustomObjectVan::MakeItems(const std::vector<CustomObjectItemAmount>& amounts, std::vector<ItemPtr>& items) const {
    // Emptied first, so a list can be reused. After a failure it may hold the items made before
    // the missing one, so callers must heed the result.
    items.clear();
    for (const CustomObjectItemAmount& amount : amounts) {
        // Without game data each lookup counts as missing: a list with entries fails, while an
        // empty list still succeeds.
        const ItemProfile* profile = _services.gameData ? _services.gameData->GetItemProfile(amount.Id) : nullptr;
        if (!profile) {
            engine::Log::Error("Camp object " + Id() + " names the item '" + amount.Id + "', which the design data lacks");
            return false;
        }
        items.push_back(std::make_shared<Item>(profile, amount.Amount));
    }
    return true;
}

void CustomObjectVan::OnActionNow() {
    const CustomObjectStateInfo* info = ActualStateInfo();
    if (!info || info->StatePopup.empty()) return;
    // The kind gets the tap before any list or check, so the farm can answer with a dialogue and
    // no order is started.
    if (PreActionFunc()) return;
    // The list is shown only in state 0 here; in other states the tap goes straight to the checks.
    if (!ShowNeedResourcesPopupNow()) {
        OnActionNowPart2();
        return;
    }
    Inject();
    std::vector<ItemPtr> reqItems;
    if (!MakeItems(info->ReqItemAmounts, reqItems) || !_services.uiSystem) return;
    auto* popup = _services.uiSystem->OpenPopup<NeedResourcesForRepairPopup>(Constants::NEED_RESOURCES_FOR_REPAIR_POPUP,
                                                                            PopupArgs{info->ReqEquipment, reqItems});
    if (!popup) return;  // the popup system has said why
    popup->Setup(repairPopupTitleTextId, actionButtonTextId, reqItems);
    // The popup does not judge: its button always leads on to the checks.
    popup->OnClicked.Add(this, &CustomObjectVan::OnActionNowPart2);
}

void CustomObjectVan::OnActionNowPart2() {
    Inject();
    // The state is looked up again here, since the popup or a hint may have stood open for a while
    // since the tap.
    const CustomObjectStateInfo* state = ActualStateInfo();
    if (!state || !_services.playerData || !_services.playerLogic) return;
    // The item lists are built into a copy, which leaves the object's own state data as the scene
    // gave it.
    CustomObjectStateInfo info = *state;
    if (!MakeItems(state->ReqItemAmounts, info.ReqItems) || !MakeItems(state->TakeItemAmounts, info.TakeItems)) return;

    // A buy in a hint (its button 1, paid) tries again at once; anything else ends the tap.
    engine::Ref<CustomObjectVan> self(this);
    // A retry begins the whole method again, so after buying the tool the player may next get the
    // hint for missing items.
    auto retry = [self](int choice, bool success) {
        if (choice == 1 && success && self) self->OnActionNowPart2();
    };
    // The tool comes before the items, and each failed check returns, so one hint is shown at a
    // time.
    if (!SomeCharacterHas(*_services.playerData, info.ReqEquipment)) {
        const EquipmentItemProfile* tool =
            _services.gameData ? _services.gameData->GetItemEquipmentProfile(info.ReqEquipment) : nullptr;
        if (tool && _services.hintSystem) _services.hintSystem->ShowNoEquipmentHint(tool, retry);
        return;
    }
    // Only ReqItems are tested against the inventory; TakeItems merely travel to the order inside
    // info.
    if (!_services.playerData->Inventory().ExistItems(info.ReqItems)) {
        if (_services.hintSystem) _services.hintSystem->ShowNoResourcesHint(info.ReqItems, retry);
        return;
    }
    // The order receives a pointer to the local info, which is valid only until this method
    // returns.
    IOrder2* order = _services.playerLogic->CreateOrder(
        Order2Type::CustomAnimation, {static_cast<ICustomObjectView*>(this), static_cast<const CustomObjectStateInfo*>(&info)});
    if (!order) return;  // the player service has told the player why (every order slot is busy)
    FollowOrder(order);
    SendOrderCreate(*order);
}

void CustomObjectVan::StartVanUpgrade() {
    Inject();
    if (!_services.gameData || !_services.playerData || !_services.playerLogic) return;
    const GDM_Van* van = _services.gameData->GetModule<GDM_Van>();
    const int next = GetLevel() + 1;
    // A row's index is the level it leads to. With four rows, level 2 goes on to row 3, while
    // level 3 would need row 4 and is refused. The test for a negative number protects the cast to
    // size_t below.
    if (!van || next < 0 || next >= static_cast<int>(van->LevelParameters().size())) {
        engine::Log::Error("The van has no upgrade after level " + std::to_string(GetLevel()));
        return;
    }
    const VanLevelParameters& row = van->LevelParameters()[static_cast<size_t>(next)];
    std::vector<ItemPtr> price;
    for (const auto& item : row.NeedResources) {
        // The price is made of new items, so the hint and the order do not hold the design data's
        // own objects. Empty entries are skipped.
        if (item) price.push_back(std::make_shared<Item>(*item));
    }
    // The upgrade uses its items up: without them it would be free, and a cancel would pay them out.
    if (!_services.playerData->Inventory().ExistItems(price)) {
        engine::Ref<CustomObjectVan> self(this);
        // A retry works out level and price afresh instead of reusing the ones from this call.
        auto retry = [self](int choice, bool success) {
            if (choice == 1 && success && self) self->StartVanUpgrade();
        };
        if (_services.hintSystem) _services.hintSystem->ShowNoResourcesHint(price, retry);
        return;
    }
    // Time and icon come from the row of the level being bought, not the current one.
    IOrder2* order = _services.playerLogic->CreateOrder(
        Order2Type::VanUpgrade, {static_cast<ICustomObjectView*>(this), price, row.OrderTime, row.Icon});
    if (!order) return;
    // Following ties the upgrade to OnCompleteMyOrder as well, so the current state's NextState is
    // applied when it completes.
    FollowOrder(order);
    SendOrderCreate(*order);
}

void CustomObjectVan::SendOrderCreate(const IOrder2& order) const {
    // The state is the one the work starts in, as it changes only on completion: an object with
    // the id "van" in state 0 is sent as "van_0".
    CommonEvent::SendEvent("OrderCreate", {"order_id", order.Id(), "order_type", std::string(engine::EnumName(order.OrderType())),
                                           "order_object", Id() + "_" + std::to_string(_state)});
}

} // namespace game
