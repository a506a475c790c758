/*
 * Fills one reward cell from a plain icon, count and name, from a map point's reward, or from an
 * item. The item paths work out those three values and hand them to the plain overload, while the
 * coin path writes the labels itself. The plain overload drops any text callback left on the name
 * label, so the item overload attaches its own only after that call.
 */
#include "ui/RewardItemView.h"

#include "core/LocalizationManager.h"
#include "core/LocalizeText.h"
#include "core/worldui/MapPointOfInterestRewardInfo.h"
#include "data/items/Item.h"
#include "data/items/ItemProfile.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

void RewardItemView::Setup(const engine::SpriteRef& iconSprite, int count, const std::string& name) {
    if (_itemIcon) _itemIcon->SetSprite(iconSprite.path);
    if (_countText) {
        _countText->SetEnabled(count != 0);
        _countText->SetText(_rewardCountPrefix + std::to_string(count));
    }
    if (_nameText) {
        _nameText->SetEnabled(!name.empty());
        // A name given as it is stays as it is, whatever the label showed before.
        if (auto* composed = _nameText->GetComponent<LocalizeComposedText>()) composed->SetCompose(nullptr);
        _nameText->SetText(name);
    }
}

void RewardItemView::Setup(const MapPointOfInterestRewardInfo& rewardInfo, bool showAmount) {
    if (rewardInfo.ItemProfile) {
        // A count of 0 is how the amount gets hidden, so showAmount false turns, say, 5 into 0.
        Setup(rewardInfo.ItemProfile->IconSprite(), showAmount ? rewardInfo.GetAmount() : 0, "");
        return;
    }
    // With neither an item nor a coin to show, the cell is left as it was.
    if (rewardInfo.HardCoins < 1) return;
    if (_itemIcon) _itemIcon->SetSprite(hardCoinIcon.path);
    if (_countText) {
        _countText->gameObject().SetActive(showAmount);
        _countText->SetText(_rewardCountPrefix + std::to_string(rewardInfo.HardCoins));
    }
    if (_nameText) _nameText->gameObject().SetActive(false);
}

void RewardItemView::Setup(const Item& item, bool showCount) {
    const ItemProfile* profile = item.ItemProfile();
    std::string name;
    if (profile && !profile->Name().empty()) {
        const LocalizationManager* texts = LocalizationManager::instance();  // logs when missing
        // Without a localisation manager the raw text id stands in for the name.
        name = texts ? texts->GetText(profile->Name()) : profile->Name();
    }
    Setup(profile ? profile->IconSprite() : engine::SpriteRef(), showCount ? item.Amount() : 0, name);
    // The item's name follows the language while the cell is on screen.
    if (_nameText && profile && !profile->Name().empty()) {
        // The callback holds its own copy of the id and looks the manager up at each call, so it
        // depends on neither this call's locals nor the profile.
        LocalizeComposedText::Show(*_nameText.Get(), [id = profile->Name()] {
            const LocalizationManager* texts = LocalizationManager::instance();
            return texts ? texts->GetText(id) : id;
        });
    }
}

void RewardItemView::Reflect(engine::Fields& f) {
    f("_itemIcon", _itemIcon);
    f("_countText", _countText);
    f("_nameText", _nameText);
    f("hardCoinIcon", hardCoinIcon);
    f("_rewardCountPrefix", _rewardCountPrefix);
}

} // namespace game
