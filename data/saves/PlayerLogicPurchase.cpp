// Coin purchases that may go through the shop first: what the hints sell and the instant heal.
#include <memory>

#include "core/IUISystem.h"
#include "core/LocalizationManager.h"
#include "core/popups/BasePopup.h"
#include "core/popups/InfoPopup.h"
#include "data/saves/PlayerLogic.h"
#include "engine/platform/Log.h"

namespace game {
namespace {

constexpr const char* kShopPopupId = "UI/Popups/ShopPopup";

void Run(const std::function<void()>& fn) {
    if (fn) fn();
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
    BasePopup* shop = _uiSystem ? _uiSystem->OpenPopup<BasePopup>(kShopPopupId) : nullptr;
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
        PlayerLogic* logic = self.Get();
        if (logic && logic->_uiSystem) {
            if (auto* info = logic->_uiSystem->OpenPopup<InfoPopup>("UI/Popups/InfoPopup")) {
                const LocalizationManager* texts = LocalizationManager::instance();
                info->Setup(texts ? texts->GetText("text-id-info-you-dont-have-enough-coins")
                                  : std::string(LocalizationManager::kNotDefined));
            }
        }
        Run(onNotEnough);
    };
    Purchase(kHealCharacterPrice, healed, short_);
}

} // namespace game
