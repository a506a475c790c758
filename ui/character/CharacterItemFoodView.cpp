/*
 * Shows one dish as a picker entry and reports taps on it. SetItem stores the dish and sets its
 * icon and texts, while the portions bar, the icon's tint and the broken mark come from
 * SetDurability, which reads the stored dish. OnStart applies the starting lock and then the
 * portions, so a dish given before the first frame is drawn in full; one given later needs its own
 * SetDurability call.
 */
#include "ui/character/CharacterItemFoodView.h"

#include <algorithm>

#include "core/LocalizationManager.h"
#include "data/items/FoodItemProfile.h"
#include "data/items/ItemFood.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/ScreenHelpers.h"

namespace game {

namespace {

using screens::Show;

} // namespace

void CharacterItemFoodView::SetItem(const ItemPtr& foodItem, bool, bool changeTexts) {
    if (!foodItem) return;
    // Stored even when the item has no profile, in which case the pictures and texts stay as they
    // were.
    _foodItem = foodItem;
    const ItemProfile* profile = foodItem->ItemProfile();
    if (!profile) return;
    const engine::GameObject* locker = _itemLocker.Get();
    if (engine::Image* icon = _itemIcon.Get()) {
        // The icon stays hidden while the locker is showing, matching what SetLocked does.
        icon->SetEnabled(!(locker && locker->activeSelf()));
        icon->SetSprite(profile->IconSprite().empty() ? _emptyIconSprite.path : profile->IconSprite().path);
    }
    if (changeTexts) {
        const LocalizationManager* texts = LocalizationManager::instance();
        // Without a localization manager the name's text id is shown as it is.
        if (engine::Text* name = _itemName.Get()) name->SetText(texts ? texts->GetText(profile->Name()) : profile->Name());
        if (engine::Text* description = _itemDescription.Get()) description->SetText("");
    }
    if (engine::Image* fill = _durabilityFill.Get()) fill->gameObject().SetActive(true);
}

void CharacterItemFoodView::OnStart() {
    SetLocked(_lockedOnStart);
    SetDurability();
}

// Works out the share of portions left: 2 of 5 fills the bar to 0.4. A dish without a limit counts
// as full, and with no food item held nothing changes.
void CharacterItemFoodView::SetDurability() {
    const auto* food = dynamic_cast<const ItemFood*>(_foodItem.get());
    const auto* profile = food ? dynamic_cast<const FoodItemProfile*>(food->ItemProfile()) : nullptr;
    if (!profile) return;
    const float left = profile->MaxUsingLimit() > 0
                           ? std::clamp(static_cast<float>(food->UsingValue()) / static_cast<float>(profile->MaxUsingLimit()), 0.f, 1.f)
                           : 1.f;
    if (engine::Image* fill = _durabilityFill.Get()) {
        fill->SetFillAmount(left);
        fill->SetColor(_gradient.Evaluate(left));
    }
    // The clamp gives exactly 0 when nothing is left, so the tint and the mark switch together.
    // White has to be set back for a dish with portions, or the entry would keep the tint of a
    // finished one.
    if (engine::Image* icon = _itemIcon.Get()) icon->SetColor(left == 0.f ? _brokenItemColor : engine::Color::white());
    Show(_brokenMark, left == 0.f);
}

// Forgets the dish, so a later tap reports null and SetDurability does nothing until another is
// set.
void CharacterItemFoodView::RemoveItem() {
    _foodItem = nullptr;
    if (engine::Image* icon = _itemIcon.Get()) icon->SetSprite(_emptyIconSprite.path);
    if (engine::Image* fill = _durabilityFill.Get()) fill->gameObject().SetActive(false);
}

// The locker object itself holds the lock state; SetItem reads it back from there.
void CharacterItemFoodView::SetLocked(bool locked) {
    Show(_itemLocker, locked);
    if (engine::Image* icon = _itemIcon.Get()) icon->SetEnabled(!locked);
    if (engine::Button* button = _button.Get()) button->SetInteractable(!locked);
}

void CharacterItemFoodView::SetAvailable(bool available) { Show(_availableObj, available); }
void CharacterItemFoodView::SetHighlightActive(bool active) { Show(_highlight, active); }

void CharacterItemFoodView::OnClicked() {
    // The highlight goes out before listeners run, so they can switch it on again.
    SetHighlightActive(false);
    OnClick.Invoke(_foodItem);
}

void CharacterItemFoodView::Reflect(engine::Fields& f) {
    f("_itemIcon", _itemIcon);
    f("_itemLocker", _itemLocker);
    f("_itemName", _itemName);
    f("_itemDescription", _itemDescription);
    f("_durabilityFill", _durabilityFill);
    f("_gradient", _gradient);
    f("_emptyIconSprite", _emptyIconSprite);
    f("_equipmentType", _equipmentType);
    f("_lockedOnStart", _lockedOnStart);
    f("_button", _button);
    f("_highlight", _highlight);
    f("_availableObj", _availableObj);
    f("_brokenMark", _brokenMark);
    f("_brokenItemColor", _brokenItemColor);
    f.Method("OnClicked", &CharacterItemFoodView::OnClicked);
}

} // namespace game
