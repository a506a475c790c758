// Coin purchases that may go through the shop first: what the hints sell, the instant heal,
// feeding, storage lines and the instant building and van upgrades.
#include <algorithm>
#include <memory>

#include "core/Constants.h"
#include "core/IBuildingView.h"
#include "core/IUISystem.h"
#include "core/LocalizationManager.h"
#include "core/popups/BasePopup.h"
#include "core/popups/InfoPopup.h"
#include "data/camp/ICustomObject.h"
#include "data/items/BuildingProfile.h"
#include "data/items/IGameData.h"
#include "data/items/ItemInventory.h"
#include "data/items/Storage.h"
#include "data/records/BuildingData.h"
#include "data/records/CharacterData.h"
#include "data/records/GDM_Van.h"
#include "data/saves/PlayerLogic.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"

namespace game {
namespace {

constexpr const char* kShopPopupId = "UI/Popups/ShopPopup";

void Run(const std::function<void()>& fn) {
    if (fn) fn();
}

void ShowNotEnoughCoins(IUISystem* uiSystem) {
    if (!uiSystem) return;
    if (auto* info = uiSystem->OpenPopup<InfoPopup>("UI/Popups/InfoPopup")) {
        const LocalizationManager* texts = LocalizationManager::instance();
        info->Setup(texts ? texts->GetText("text-id-info-you-dont-have-enough-coins")
                          : std::string(LocalizationManager::kNotDefined));
    }
}

} // namespace

void PlayerLogic::Purchase(int priceCoins, std::function<void()> onSuccess, std::function<void()> onNotEnough) {
    if (priceCoins < 0) {
        engine::Log::Error("A purchase for a negative price (" + std::to_string(priceCoins) + " coins) is refused");
        Run(onNotEnough);
        return;
    }
    if (_coins.Value() >= priceCoins) {
        AddCoins(-priceCoins);
        Run(onSuccess);
        return;
    }
    // At the coin packs: coins are what the player came for.
    BasePopup* shop = _uiSystem ? _uiSystem->OpenPopup<BasePopup>(kShopPopupId, PopupArgs{0}) : nullptr;
    if (!shop) {
        // No shop to top up the coins in: the purchase is short now.
        Run(onNotEnough);
        return;
    }
    // The coins are counted again when the shop closes: the player may have bought some.
    engine::Ref<PlayerLogic> self(this);
    shop->OnClose()
        .Subscribe([self, priceCoins, onSuccess, onNotEnough] {
            PlayerLogic* logic = self.Get();
            if (!logic) return;
            if (logic->_coins.Value() >= priceCoins) {
                logic->AddCoins(-priceCoins);
                Run(onSuccess);
            } else {
                Run(onNotEnough);
            }
        })
        .AddTo(*this);
}

void PlayerLogic::BuyHealCharacter(std::string charId, std::function<void()> onSuccess,
                                   std::function<void()> onNotEnough) {
    engine::Ref<PlayerLogic> self(this);
    auto healed = [self, charId, onSuccess] {
        if (PlayerLogic* logic = self.Get()) {
            logic->InstantHealCharacter(charId);
            logic->StartSave();
        }
        Run(onSuccess);
    };
    auto short_ = [self, onNotEnough] {
        if (PlayerLogic* logic = self.Get()) ShowNotEnoughCoins(logic->_uiSystem.Get());
        Run(onNotEnough);
    };
    Purchase(kHealCharacterPrice, healed, short_);
}

// What these purchases share: the thing bought is checked before any coin is taken, and checked
// again when the coins are taken after the shop closed (the camp may have changed meanwhile); one
// that no longer applies gives its coins back, so a purchase is either whole or not at all.
void PlayerLogic::BuyStorageSlots(int storageIndex, int slotsToBuy) {
    const auto& storages = _inventory->Storages();
    if (storageIndex < 0 || storageIndex >= static_cast<int>(storages.size()) || slotsToBuy < 1) {
        engine::Log::Error("There is no storage " + std::to_string(storageIndex) + " to buy " +
                           std::to_string(slotsToBuy) + " slots for");
        return;
    }
    if (!storages[static_cast<size_t>(storageIndex)]->CanOpenMoreSlots()) {
        engine::Log::Warning("The storage's slots are at their most: the purchase is refused");
        return;
    }
    const int price = GetStorageSlotsLinePrice(storageIndex);
    engine::Ref<PlayerLogic> self(this);
    auto bought = [self, storageIndex, slotsToBuy, price] {
        PlayerLogic* logic = self.Get();
        if (!logic) return;
        const auto& now = logic->_inventory->Storages();
        if (storageIndex >= static_cast<int>(now.size()) || !now[static_cast<size_t>(storageIndex)]->CanOpenMoreSlots()) {
            logic->AddCoins(price);
            return;
        }
        now[static_cast<size_t>(storageIndex)]->AddOpenSlots(slotsToBuy);
        logic->StartSave();
    };
    auto short_ = [self] {
        if (PlayerLogic* logic = self.Get()) ShowNotEnoughCoins(logic->_uiSystem.Get());
    };
    Purchase(price, bought, short_);
}

void PlayerLogic::BuyFeedCharacter(std::string charId) {
    if (!FindCharacter(charId)) {
        engine::Log::Error("There is no character " + charId + " to feed");
        return;
    }
    engine::Ref<PlayerLogic> self(this);
    auto fed = [self, charId] {
        PlayerLogic* logic = self.Get();
        if (!logic) return;
        if (!logic->FindCharacter(charId)) {
            logic->AddCoins(Constants::FEED_PRICE);
            return;
        }
        logic->AddEnergy(charId, CharacterData::MAX_CHARACTER_ENERGY);
        logic->StartSave();
    };
    auto short_ = [self] {
        if (PlayerLogic* logic = self.Get()) ShowNotEnoughCoins(logic->_uiSystem.Get());
    };
    Purchase(Constants::FEED_PRICE, fed, short_);
}

std::optional<int> PlayerLogic::VanUpgradeNowPrice() const {
    const GDM_Van* table = _gameData ? _gameData->GetModule<GDM_Van>() : nullptr;
    if (!table) return std::nullopt;
    const size_t next = static_cast<size_t>(std::max(0, _vanData->Level()) + 1);
    if (next >= table->LevelParameters().size()) return std::nullopt;
    return table->LevelParameters()[next].UpgradeNowPrice;
}

void PlayerLogic::BuyUpgradeVan(ICustomObject* van, int upgradeNowPrice, bool disableSuccessAction,
                                std::function<void()> onSuccessHandler) {
    // The price is the van table's; a van at its last level has nothing left to buy.
    const std::optional<int> price = VanUpgradeNowPrice();
    if (!price) {
        engine::Log::Error("The van has no level above " + std::to_string(_vanData->Level()) + " to buy");
        return;
    }
    if (*price != upgradeNowPrice) {
        engine::Log::Error("The van's next level costs " + std::to_string(*price) + " coins, not " +
                           std::to_string(upgradeNowPrice) + ": the purchase is refused");
        return;
    }
    engine::Ref<PlayerLogic> self(this);
    engine::Ref<ICustomObject> vanRef(van);
    const int levelWhenAsked = _vanData->Level();
    auto bought = [self, vanRef, disableSuccessAction, onSuccessHandler, levelWhenAsked, price] {
        PlayerLogic* logic = self.Get();
        if (!logic) return;
        if (!disableSuccessAction) {
            // An upgrade order that finished while the shop was open already gave this level.
            if (logic->_vanData->Level() != levelWhenAsked) {
                logic->AddCoins(*price);
                return;
            }
            logic->SetVanUpgrade();   // saves
            if (ICustomObject* v = vanRef.Get()) v->SetState(v->State());
        }
        Run(onSuccessHandler);
    };
    auto short_ = [self] {
        if (PlayerLogic* logic = self.Get()) ShowNotEnoughCoins(logic->_uiSystem.Get());
    };
    Purchase(*price, bought, short_);
}

namespace {

// The building can go a level up now: an upgradable kind below its last level, with a record.
bool CanBuyUpgrade(const IBuilding* building, const std::vector<std::shared_ptr<BuildingData>>& records) {
    const BuildingProfile* profile = building ? building->BuildingProfile() : nullptr;
    if (!profile || !profile->IsUpgradableBuilding()) return false;
    if (building->Level() + 1 >= static_cast<int>(profile->BuildingLevels().size())) return false;
    if (!dynamic_cast<const IBuildingView*>(building)) return false;
    return std::any_of(records.begin(), records.end(),
                       [&](const std::shared_ptr<BuildingData>& b) { return b && b->Id() == building->Id(); });
}

} // namespace

void PlayerLogic::BuyUpgradeBuilding(IBuilding* building, bool disableSuccessAction,
                                     std::function<void()> onSuccessHandler) {
    if (!disableSuccessAction && !CanBuyUpgrade(building, _buildings)) {
        engine::Log::Error("The building " + (building ? building->Id() : std::string("(none)")) +
                           " cannot go up a level: the upgrade is not bought");
        return;
    }
    engine::Ref<PlayerLogic> self(this);
    engine::Ref<engine::Component> buildingRef(dynamic_cast<engine::Component*>(building));
    const int levelWhenAsked = building ? building->Level() : 0;
    auto bought = [self, buildingRef, disableSuccessAction, onSuccessHandler, levelWhenAsked] {
        PlayerLogic* logic = self.Get();
        if (!logic) return;
        if (!disableSuccessAction) {
            auto* standing = dynamic_cast<IBuilding*>(buildingRef.Get());
            // Gone, or upgraded by an order while the shop was open: the coins go back.
            if (!CanBuyUpgrade(standing, logic->_buildings) || standing->Level() != levelWhenAsked) {
                logic->AddCoins(Constants::BUILDING_UPGRADE_PRICE);
                return;
            }
            dynamic_cast<IBuildingView*>(standing)->Upgrade(true);
            logic->UpgradeBuilding(*standing);
            logic->StartSave();
        }
        Run(onSuccessHandler);
    };
    auto short_ = [self] {
        if (PlayerLogic* logic = self.Get()) ShowNotEnoughCoins(logic->_uiSystem.Get());
    };
    Purchase(Constants::BUILDING_UPGRADE_PRICE, bought, short_);
}

} // namespace game
