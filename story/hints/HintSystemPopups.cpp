// The hint popups that name what is missing and sell it for coins.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "characters/CharacterView.h"
#include "core/IGameFactory.h"
#include "core/IUISystem.h"
#include "core/LocalizationManager.h"
#include "core/popups/HintPopup.h"
#include "core/popups/IStoragePopup.h"
#include "core/popups/InfoPopup.h"
#include "data/items/BuildingProfile.h"
#include "data/items/CharacterProfile.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemProfile.h"
#include "data/items/Storage.h"
#include "data/records/BuildingData.h"
#include "data/records/CharacterData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "data/saves/PlayerLogic.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "location/BuildingHealing.h"
#include "location/BuildingView.h"
#include "location/Stage3d.h"
#include "story/hints/HintSystem.h"
#include "ui/character/MedicalTentPopup.h"

namespace game {
namespace {

// Opens popups that offer two ways out of a shortage: a free one, which leads to where the thing
// is made or healed, and a paid one, which buys it with coins. Item purchases go through BuyItem,
// which checks for room, takes the payment, stores the item and only then reports success; healing
// is bought from the player logic directly. Choices are reported as 0 for the free way and 1 for
// the paid one, where ChoiceCallback adds whether it succeeded. Handlers run long after the call
// that set them up, so they hold the hint system through a reference and test it.
constexpr const char* kHintPopupId = "UI/Popups/HintPopup";
constexpr const char* kInfoPopupId = "UI/Popups/InfoPopup";
constexpr const char* kWaterItemId = "id-item-resource-water";
constexpr const char* kMedicalTentId = "id-building-tent";
constexpr double kStorageIsFullDelay = 1.0;

// Without a localization manager the "not defined" marker is returned, so a popup still gets some
// text to show.
std::string Text(const char* id) {
    const LocalizationManager* texts = LocalizationManager::instance();
    return texts ? texts->GetText(id) : std::string(LocalizationManager::kNotDefined);
}

// A price that cannot wrap round for a large missing amount.
int PriceOf(const ItemProfile& profile, int amount) {
    // The product is formed in 64 bits and then capped. A price of 50,000 for 100,000 pieces gives
    // 5,000,000,000, which becomes 2,147,483,647; a negative amount counts as 0.
    const int64_t price = static_cast<int64_t>(profile.CraftNowPrice()) * std::max(amount, 0);
    return static_cast<int>(std::min<int64_t>(price, INT_MAX));
}

} // namespace

HintPopup* HintSystem::OpenHintPopup() { return _uiSystem ? _uiSystem->OpenPopup<HintPopup>(kHintPopupId) : nullptr; }

Storage* HintSystem::DefaultStorage() const { return _playerData ? _playerData->Inventory().DefaultStorage() : nullptr; }

void HintSystem::ShowInfo(const char* textId) {
    if (!_uiSystem) return;
    if (auto* info = _uiSystem->OpenPopup<InfoPopup>(kInfoPopupId)) info->Setup(Text(textId));
}

void HintSystem::ShowStorageIsFull() {
    // The storage opens at once, so the player sees why; the message follows, the popup then
    // showing its end, where more room is bought.
    BasePopup* opened = nullptr;
    IBuilding* storage = _playerLogic ? _playerLogic->GetStorageBuilding() : nullptr;
    // Without a factory or a storage building nothing opens here, but the delayed message still
    // appears.
    if (_gameFactory && storage) opened = _gameFactory->CreatePopupForBuilding(*storage, false);
    // The player may close the popup during the delay. The reference is then empty, the cast gives
    // null, and only the scrolling is skipped.
    engine::Ref<BasePopup> popup(opened);
    CallLater("ShowStorageIsFull", kStorageIsFullDelay, [this, popup] {
        ShowInfo("text-id-info-storage-is-full");
        if (auto* shown = dynamic_cast<IStoragePopup*>(popup.Get())) shown->ScrollToEnd();
    });
}

// On success the item is already in the storage when onBought runs, so that callback may equip it.
// A full storage ends the purchase with a message and calls neither callback.
void HintSystem::BuyItem(ItemPtr item, int price, std::function<void(const ItemPtr&)> onBought,
                         std::function<void()> onShort) {
    if (!item || !_playerLogic) return;
    Storage* storage = DefaultStorage();
    const ItemPtr items[] = {item};
    // Checked before any coins are taken, so a storage that is full from the start costs the
    // player nothing.
    if (!storage || !storage->CanAdd(items)) {
        ShowStorageIsFull();
        return;
    }
    engine::Ref<HintSystem> self(this);
    auto paid = [self, item, price, onBought] {
        HintSystem* hints = self.Get();
        if (!hints) return;
        // The shop may have stood between the check and the payment, and the storage filled meanwhile.
        Storage* now = hints->DefaultStorage();
        const ItemPtr bought[] = {item};
        // The same item object can be bought again: the resource popup captures one and passes it
        // on each press of its buy button. A fresh id keeps each purchase distinct.
        item->RenewUniqId();
        // The order matters, as AddToStack does the storing and is reached only when there is a
        // storage with room. If any of the three fails, the whole price is paid back and onBought
        // is not called.
        if (!now || !now->CanAdd(bought) || !now->AddToStack(item, true)) {
            hints->_playerLogic->AddCoins(price);
            hints->ShowStorageIsFull();
            return;
        }
        if (onBought) onBought(item);
    };
    _playerLogic->Purchase(price, paid, std::move(onShort));
}

void HintSystem::BuyOnePiece(const ItemProfile& profile, std::function<void(const ItemPtr&)> onBought,
                             std::function<void()> onShort) {
    // One piece at the profile's full price. Larger amounts go to BuyItem directly with a price
    // worked out by PriceOf.
    ItemPtr item = ItemInventory::CreateItem(Item(&profile, 1), _gameData);
    BuyItem(std::move(item), profile.CraftNowPrice(), std::move(onBought), std::move(onShort));
}

// Counts any item of the type, whatever its level. The inventory is asked by id, so the game's
// whole item list is walked to find the ids that belong to the type.
bool HintSystem::StorageHoldsEquipmentOfType(EquipmentType type) const {
    if (!_gameData || !_playerData) return false;
    for (const ItemProfile* item : _gameData->Items()) {
        const auto* equipment = dynamic_cast<const EquipmentItemProfile*>(item);
        if (equipment && equipment->EquipmentType() == type && _playerData->Inventory().GetItemAmount(equipment->Id()) > 0) {
            return true;
        }
    }
    return false;
}

void HintSystem::ShowNoEquipmentHint(const EquipmentItemProfile* equipmentItemProfile, ChoiceCallback callback) {
    if (!equipmentItemProfile) return;
    HintPopup* popup = OpenHintPopup();
    if (!popup) return;
    // Nobody can put on a tool the camp does not have: the free way then leads to where it is
    // made, and once it lies in the storage, to a character's slot for it.
    const bool inStorage = StorageHoldsEquipmentOfType(equipmentItemProfile->EquipmentType());
    popup->Setup(equipmentItemProfile->IconSprite().path, Text("text-id-hint-no-equipment"),
                 Text(inStorage ? "text-id-hint-equip" : "text-id-hint-craft"), equipmentItemProfile->CraftNowPrice(),
                 "text-id-hint-buy");
    engine::Ref<HintSystem> self(this);
    popup->OnAction()
        .Subscribe([self, equipmentItemProfile, inStorage, callback] {
            // The next hint is shown before the callback runs. The callback runs even if the hint
            // system is gone, so the caller still learns of the choice.
            if (HintSystem* hints = self.Get()) {
                if (inStorage) hints->ShowEquipmentSlotOfFirstCharacter(*equipmentItemProfile);
                else hints->ShowWhereItemIsMade(*equipmentItemProfile);
            }
            if (callback) callback(0, true);
        })
        .AddTo(*this);
    popup->OnBuy()
        .Subscribe([self, equipmentItemProfile, callback] {
            HintSystem* hints = self.Get();
            if (!hints) return;
            auto bought = [self, callback](const ItemPtr& item) {
                // The first character of the camp when the purchase completes wears it.
                HintSystem* h = self.Get();
                if (h && h->_playerData && h->_playerLogic) {
                    std::vector<CharacterData*> characters = h->_playerData->Characters();
                    // With no character in the camp the item simply stays in the storage where
                    // BuyItem put it, and the purchase still counts as successful.
                    if (!characters.empty() && characters.front()) h->_playerLogic->EquipItem(characters.front()->Id(), item);
                }
                if (callback) callback(1, true);
            };
            auto shortOfCoins = [self, callback] {
                if (HintSystem* h = self.Get()) h->ShowInfo("text-id-info-you-dont-have-enough-coins");
                if (callback) callback(1, false);
            };
            hints->BuyOnePiece(*equipmentItemProfile, bought, shortOfCoins);
        })
        .AddTo(*this);
}

void HintSystem::ShowNoWeaponHint(const CharacterProfile* characterProfile,
                                  const BattleWeaponItemProfile* brokenWeaponProfile, ChoiceCallback callback) {
    // Both profiles are needed, one for the portrait and one for the weapon. The weapon's is
    // captured as a plain pointer, so it must live as long as the popup can be pressed.
    if (!characterProfile || !brokenWeaponProfile) return;
    HintPopup* popup = OpenHintPopup();
    if (!popup) return;
    popup->Setup(characterProfile->IconSprite().path, Text("text-id-hint-no-weapon"), Text("text-id-hint-craft"),
                 brokenWeaponProfile->CraftNowPrice(), "text-id-hint-repair");
    popup->SetAdditionalIcon(brokenWeaponProfile->IconSprite().path);
    // The free way shows nothing itself; it only reports choice 0 and leaves the next move to the
    // caller.
    popup->OnAction()
        .Subscribe([callback] {
            if (callback) callback(0, true);
        })
        .AddTo(*this);
    engine::Ref<HintSystem> self(this);
    // Copied as a string, so the purchase handler does not depend on the character's profile.
    const std::string charId = characterProfile->Id();
    popup->OnBuy()
        .Subscribe([self, brokenWeaponProfile, charId, callback] {
            HintSystem* hints = self.Get();
            if (!hints) return;
            // What the button calls a repair is a purchase: a new piece of the broken weapon's
            // profile goes into the storage and is then put on this character.
            auto bought = [self, charId, callback](const ItemPtr& item) {
                if (HintSystem* h = self.Get(); h && h->_playerLogic) h->_playerLogic->EquipItem(charId, item);
                if (callback) callback(1, true);
            };
            auto shortOfCoins = [self, callback] {
                if (HintSystem* h = self.Get()) h->ShowInfo("text-id-info-you-dont-have-enough-coins");
                if (callback) callback(1, false);
            };
            hints->BuyOnePiece(*brokenWeaponProfile, bought, shortOfCoins);
        })
        .AddTo(*this);
}

void HintSystem::ShowNoItemHint(const ItemProfile* itemProfile, ItemChoiceCallback callback, std::string charId) {
    if (!itemProfile) return;
    HintPopup* popup = OpenHintPopup();
    if (!popup) return;
    // Water is the one item here that is gathered; everything else is offered as something to
    // craft.
    const char* action = itemProfile->Id() == kWaterItemId ? "text-id-hint-gather" : "text-id-hint-craft";
    popup->Setup(itemProfile->IconSprite().path, Text("text-id-hint-no-item"), Text(action), itemProfile->CraftNowPrice(),
                 "text-id-hint-buy");
    engine::Ref<HintSystem> self(this);
    popup->OnAction()
        .Subscribe([self, itemProfile, callback] {
            if (HintSystem* hints = self.Get()) hints->ShowWhereItemIsMade(*itemProfile);
            if (callback) callback(0);
        })
        .AddTo(*this);
    popup->OnBuy()
        .Subscribe([self, itemProfile, charId, callback] {
            HintSystem* hints = self.Get();
            if (!hints) return;
            auto bought = [self, charId, callback](const ItemPtr& item) {
                HintSystem* h = self.Get();
                // An empty character id leaves the purchase in the storage with nobody wearing it.
                if (h && h->_playerLogic && !charId.empty()) h->_playerLogic->EquipItem(charId, item);
                if (callback) callback(1);
            };
            auto shortOfCoins = [callback] {
                // This callback type carries only the choice, so 1 means that buying was chosen,
                // whether or not the coins sufficed.
                if (callback) callback(1);
            };
            hints->BuyOnePiece(*itemProfile, bought, shortOfCoins);
        })
        .AddTo(*this);
}

void HintSystem::ShowNoItemHint(EquipmentType equipmentType, ItemChoiceCallback callback, std::string charId) {
    if (!_gameData) return;
    // The lowest level of that type; of equal levels the first listed.
    const EquipmentItemProfile* lowest = nullptr;
    for (const ItemProfile* item : _gameData->Items()) {
        const auto* equipment = dynamic_cast<const EquipmentItemProfile*>(item);
        if (!equipment || equipment->EquipmentType() != equipmentType) continue;
        // The strict comparison keeps the earlier of two equals: with levels 2, 1, 1 the second
        // item is taken and the third does not replace it.
        if (!lowest || equipment->Level() < lowest->Level()) lowest = equipment;
    }
    // If the game has no item of this type, no popup opens and the callback is not run.
    if (lowest) ShowNoItemHint(lowest, std::move(callback), std::move(charId));
}

HintPopup* HintSystem::ShowNoResourceHintFor(const ItemPtr& resourceItem, ChoiceCallback callback) {
    const ItemProfile* profile = resourceItem ? resourceItem->ItemProfile() : nullptr;
    if (!profile || !_playerData) return nullptr;
    const int held = _playerData->Inventory().GetItemAmount(profile->Id());
    // Only the shortfall is sold. If 10 are needed and 4 are held, 6 are offered at six times the
    // single price; holding 10 or more gives 0, not a negative amount.
    const int missing = std::max(resourceItem->Amount() - held, 0);
    // The amount and the price are fixed when the popup opens, so the buy button delivers what was
    // shown even if the stock changes meanwhile.
    ItemPtr added = ItemInventory::CreateItem(Item(profile, missing), _gameData);
    const int price = PriceOf(*profile, missing);
    HintPopup* popup = OpenHintPopup();
    if (!popup) return nullptr;
    popup->Setup(profile->IconSprite().path, Text("text-id-hint-no-resource"),
                 Text(profile->IsCraftable() ? "text-id-hint-craft" : "text-id-hint-gather"), price, "text-id-hint-buy");
    engine::Ref<HintSystem> self(this);
    popup->OnAction()
        .Subscribe([self, resourceItem, callback] {
            // Passes on the resource with its full required amount, not the missing part.
            if (HintSystem* hints = self.Get()) hints->ShowHintedResource(resourceItem);
            if (callback) callback(0, true);
        })
        .AddTo(*this);
    popup->OnBuy()
        .Subscribe([self, added, price, callback] {
            HintSystem* hints = self.Get();
            if (!hints) return;
            auto bought = [callback](const ItemPtr&) {
                if (callback) callback(1, true);
            };
            auto shortOfCoins = [callback] {
                if (callback) callback(1, false);
            };
            hints->BuyItem(added, price, bought, shortOfCoins);
        })
        .AddTo(*this);
    // Remembered so that ShowNoResourcesHint can remove this popup before it shows another.
    _noResourcePopup = popup;
    return popup;
}

void HintSystem::ShowNoResourcesHint(const std::vector<ItemPtr>& resources, ChoiceCallback callback) {
    std::vector<ItemPtr> missing;
    if (_playerData) {
        for (const ItemPtr& resource : resources) {
            if (!resource || !resource->ItemProfile()) continue;
            const ItemPtr one[] = {resource};
            // Each resource is checked on its own against the inventory, and the original item
            // with its full amount is kept; the shortfall is worked out later, when the popup is
            // built.
            if (!_playerData->Inventory().ExistItems(one)) missing.push_back(resource);
        }
    }
    // Craftable resources move to the front and both groups keep their order. If B and D of A, B,
    // C, D are craftable, the list becomes B, D, A, C, and B is the one shown.
    std::stable_partition(missing.begin(), missing.end(),
                          [](const ItemPtr& r) { return r->ItemProfile()->IsCraftable(); });
    // The earlier popup goes even when nothing is missing any more. This has to happen before the
    // next one opens, because opening stores the new popup in the same member.
    if (HintPopup* open = _noResourcePopup.Get()) scene().Destroy(open->gameObject());
    _noResourcePopup = nullptr;
    // One popup at a time, for the first missing resource only. With nothing missing, the callback
    // is not run.
    if (!missing.empty()) ShowNoResourceHintFor(missing.front(), std::move(callback));
}

void HintSystem::ShowNoResourcesHintForCastleRepair(const ItemPtr& resource, ChoiceCallback callback) {
    ShowNoResourceHintFor(resource, std::move(callback));
}

void HintSystem::OpenMedicalTentForHealing() {
    bool ownsTent = false;
    if (_playerData) {
        // Ownership is read from the saved buildings, while the popup path comes from the view in
        // the scene, so both are looked up before the tent can be opened.
        for (const BuildingData* b : _playerData->Buildings()) ownsTent |= b && b->TypeId() == kMedicalTentId;
    }
    Stage3d* part = CurrentStage3d();
    engine::Transform* buildings = part ? part->BuildingsRoot() : nullptr;
    std::vector<BuildingHealing*> healing =
        buildings ? buildings->gameObject().GetComponentsInChildren<BuildingHealing>() : std::vector<BuildingHealing*>{};
    BuildingView* tent = healing.empty() ? nullptr : healing.front()->gameObject().GetComponent<BuildingView>();
    if (ownsTent && tent && _uiSystem && !tent->BuildingPopupPath().empty()) {
        // The tent's popup is a screen of its own, not a building popup with crafting for the
        // camp to wire up, so no building-popup event follows: it opens here, its add button lit.
        auto* tentPopup = _uiSystem->OpenPopup<MedicalTentPopup>(tent->BuildingPopupPath(), PopupArgs{tent});
        if (tentPopup) tentPopup->SetAddHighlightActive(true);
        return;
    }
    // No tent to heal in yet: the way to build one.
    const BuildingProfile* profile = _gameData ? _gameData->GetBuilding(kMedicalTentId) : nullptr;
    if (profile) ShowBuildBuildingHint(profile, false, nullptr);
}

void HintSystem::ShowCharacterHealHint(CharacterView* characterView, std::function<void()> callback) {
    if (!characterView) return;
    const CharacterProfile* profile = characterView->Profile();
    const CharacterData* data = characterView->Data();
    const std::string charId = data ? data->Id() : characterView->Id();
    HintPopup* popup = OpenHintPopup();
    if (!popup) return;
    // A character without a profile still gets the popup, just with an empty icon path.
    popup->Setup(profile ? profile->IconSprite().path : std::string(), Text("text-id-healing-required"),
                 Text("text-id-building-popup-medical-tent-heal"), PlayerLogic::kHealCharacterPrice, "text-id-hint-buy");
    popup->SetBiggerIconSize();
    engine::Ref<HintSystem> self(this);
    popup->OnAction()
        .Subscribe([self, callback] {
            if (HintSystem* hints = self.Get()) hints->OpenMedicalTentForHealing();
            if (callback) callback();
        })
        .AddTo(*this);
    // The character may leave the scene while the popup is open, so the view is held by a
    // reference and its status is refreshed only if it still exists.
    engine::Ref<CharacterView> character(characterView);
    popup->OnBuy()
        .Subscribe([self, character, charId, callback] {
            HintSystem* hints = self.Get();
            if (!hints || !hints->_playerLogic) return;
            // With too few coins the shop decides later; the hit points' change then shows itself.
            hints->_playerLogic->BuyHealCharacter(charId, nullptr, nullptr);
            if (CharacterView* view = character.Get()) view->UpdateCharacterStatus();
            // Runs straight after the request on this path too, so it tells the caller that the
            // hint was answered, not that the healing was paid for.
            if (callback) callback();
        })
        .AddTo(*this);
}

// Needs only the character's profile, not a view in the camp. Unlike the camp's version, it
// reports the outcome of the purchase to the caller.
void HintSystem::ShowCharacterMapHealHint(const CharacterProfile* characterProfile, ChoiceCallback callback) {
    if (!characterProfile) return;
    HintPopup* popup = OpenHintPopup();
    if (!popup) return;
    popup->Setup(characterProfile->IconSprite().path, Text("text-id-healing-required"),
                 Text("text-id-building-popup-medical-tent-heal"), PlayerLogic::kHealCharacterPrice, "text-id-hint-buy");
    popup->SetBiggerIconSize();
    // No tent is opened from here: the free way just reports choice 0, and the caller decides what
    // follows.
    popup->OnAction()
        .Subscribe([callback] {
            if (callback) callback(0, true);
        })
        .AddTo(*this);
    engine::Ref<HintSystem> self(this);
    const std::string charId = characterProfile->Id();
    popup->OnBuy()
        .Subscribe([self, charId, callback] {
            HintSystem* hints = self.Get();
            if (!hints || !hints->_playerLogic) return;
            auto healed = [callback] {
                if (callback) callback(1, true);
            };
            auto shortOfCoins = [callback] {
                if (callback) callback(1, false);
            };
            // The result arrives through one of the two callbacks, so success is reported only
            // when the player logic confirms the healing.
            hints->_playerLogic->BuyHealCharacter(charId, healed, shortOfCoins);
        })
        .AddTo(*this);
}

} // namespace game
