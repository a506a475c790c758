/*
 * Builds a building's list of craft cards and keeps the order count current. Setup creates the
 * cards, and a tap remembers the card and raises OnCraftSelected without making an order.
 * ShowStartCraftingEffect relies on that remembered card to fly its icon to the order icon, and
 * refreshes the count when it lands. Inventory changes refresh the count too. If Setup hid the
 * camp's order strip, closing shows it again.
 */
#include "ui/camp/popups/BuildingCraftPopup.h"

#include <algorithm>

#include "core/IGameController.h"
#include "core/LocalizationManager.h"
#include "core/SystemInfoHelper.h"
#include "data/camp/IBuilding.h"
#include "data/items/BuildingProfile.h"
#include "data/items/CraftRecipe.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemProfile.h"
#include "data/orders/IOrder2.h"
#include "data/records/BuildingData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/assets/Instantiate.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Easing.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "ui/camp/LocationStage.h"
#include "ui/camp/popups/UICraftItem.h"

namespace game {

namespace {

// Searches the saved buildings for the id. Zero comes back for missing data, an empty id or no
// matching record, so a caller can't tell these from a building saved at level 0.
int SavedLevel(const IPlayerData* playerData, const std::string& id) {
    if (!playerData || id.empty()) return 0;
    for (const BuildingData* record : playerData->Buildings()) {
        if (record && record->Id() == id) return record->Level();
    }
    return 0;
}

} // namespace

void BuildingCraftPopup::Setup(IBuilding* building, bool useNewFocus) {
    BuildingPopup::Setup(building, useNewFocus);
    // On a narrow screen the order strip would sit over the list.
    if (!SystemInfoHelper::IsHorizontalOrientation(engine::Screen::width(), engine::Screen::height())) {
        SetCampOrdersPanelVisible(false);
    }
    const BuildingProfile* profile = building ? building->BuildingProfile() : nullptr;
    if (engine::Text* title = _nameText.Get()) {
        const LocalizationManager* texts = LocalizationManager::instance();
        // Without a profile or texts the title is emptied, so no text from the template or an
        // earlier building remains.
        title->SetText(profile && texts ? texts->GetText(profile->Name()) : std::string());
    }
    PopulateItems();
    UpdateOrdersCount();
    if (IPlayerData* playerData = _playerData.Get()) {
        ItemInventory& inventory = playerData->Inventory();
        // The count is made of orders and slots, not items; inventory events only serve as the
        // signal to read both again. AddTo ties each subscription to this popup, whose pointer the
        // lambdas hold.
        inventory.OnItemAdded.Subscribe([this](ItemPtr) { UpdateOrdersCount(); }).AddTo(this);
        inventory.OnItemRemoved.Subscribe([this](ItemPtr, int) { UpdateOrdersCount(); }).AddTo(this);
    }
}

void BuildingCraftPopup::SetCampOrdersPanelVisible(bool visible) {
    IGameStage* stage = _gameController ? _gameController->CurStage() : nullptr;
    auto* camp = dynamic_cast<LocationStage*>(stage);
    // On a stage of another kind the flag below stays untouched, so closing won't try to show a
    // strip that was never hidden.
    if (!camp) return;
    camp->SetOrdersPanelVisible(visible);
    _hidOrdersPanel = !visible;
}

void BuildingCraftPopup::OnPressedClosePopup() {
    if (IsClosing()) return;
    // Only a strip hidden by this popup is shown again, and the call also resets the flag.
    if (_hidOrdersPanel) SetCampOrdersPanelVisible(true);
    BuildingPopup::OnPressedClosePopup();
}

void BuildingCraftPopup::ClearItems() {
    for (const engine::Ref<UICraftItem>& card : _craftItems) {
        // The card's whole game object is destroyed, not just its component; a card that is
        // already gone is skipped.
        if (UICraftItem* item = card.Get()) scene().DestroyNow(item->gameObject());
    }
    _craftItems.clear();
}

void BuildingCraftPopup::PopulateItems() {
    ClearItems();
    UICraftItem* cardTemplate = _craftItemTemplate.Get();
    IBuilding* building = Building();
    const BuildingProfile* profile = building ? building->BuildingProfile() : nullptr;
    if (!cardTemplate || !profile) return;
    // The template must not appear as a card of its own. Its copies start out inactive for the
    // same reason and are switched on one by one below.
    cardTemplate->gameObject().SetActive(false);
    const int level = SavedLevel(_playerData.Get(), building->Id());
    engine::Transform* list = cardTemplate->transform().parent();
    // What the building makes now, then (locked) what its next level adds.
    for (const CraftRecipe* recipe : profile->GetCraftRecipesForBuilding(level + 1, true)) {
        engine::GameObject* copy = engine::Instantiate(cardTemplate->gameObject(), list ? &list->gameObject() : nullptr);
        if (!copy) continue;
        // Each card by its recipe, so a script or a bug report can name it.
        if (recipe) copy->SetName(recipe->Id());
        copy->SetActive(true);
        auto* card = copy->GetComponent<UICraftItem>();
        if (!card) continue;
        // The card is told the saved level, not the raised one used in the query. At saved level 2
        // the recipes are fetched for level 3, while the card still gets 2 and so has the level to
        // judge its recipe by.
        card->Setup(_playerData.Get(), level, profile, recipe);
        card->OnClick.Subscribe([this](UICraftItem* tapped) { OnSlotClicked(tapped); }).AddTo(this);
        _craftItems.emplace_back(card);
    }
}

void BuildingCraftPopup::UpdateOrdersCount() {
    engine::Text* count = _ordersCountText.Get();
    if (!count) return;
    // Missing services count as zero, so the text falls back to "0/0"; two orders with three slots
    // read "2/3".
    const size_t orders = _playerLogic ? _playerLogic->Orders().size() : 0;
    const int slots = _playerData ? _playerData->OrderSlots().Value() : 0;
    count->SetText(std::to_string(orders) + "/" + std::to_string(slots));
}

void BuildingCraftPopup::AnimateOrdersCount() {
    if (engine::Text* count = _ordersCountText.Get()) {
        engine::Tween::PunchScale(count->transform(), {kCountPunch, kCountPunch, kCountPunch}, kCountPunchSeconds, 0, 0.f);
    }
}

void BuildingCraftPopup::OnSlotClicked(UICraftItem* craftItem) {
    if (!craftItem) return;
    // Stored before the event, because a listener may make the order and call
    // ShowStartCraftingEffect while Invoke is still running.
    _lastClickedItem = craftItem;
    OnCraftSelected.Invoke(craftItem->Recipe());
}

void BuildingCraftPopup::ShowStartCraftingEffect() {
    UICraftItem* card = _lastClickedItem.Get();
    engine::Image* icon = card ? card->IconImage() : nullptr;
    // There is nothing to fly if no card has been tapped yet, or if the tapped one has since been
    // destroyed by a rebuild of the list.
    if (!icon) return;
    engine::Transform* parent = icon->transform().parent();
    engine::GameObject* copy = engine::Instantiate(icon->gameObject(), parent ? &parent->gameObject() : nullptr);
    if (!copy) return;
    copy->transform().SetPosition(icon->transform().position());
    // Its own canvas lifts the icon above the list and its mask while it flies.
    auto* canvas = copy->GetComponent<engine::Canvas>();
    if (!canvas) canvas = copy->AddComponent<engine::Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(kEffectSortingOrder);

    engine::Transform& flying = copy->transform();
    const engine::GameObject* target = _ordersIcon.Get();
    // Without a target icon the copy grows and shrinks in place, and the closing callback still
    // updates the count.
    const engine::Vector3 end = target ? target->transform().position() : flying.position();
    // The copy sits under the card's own objects, so rebuilding the list can destroy it in
    // mid-flight. The reference then gives null in the callback, where a raw pointer would dangle.
    engine::Ref<engine::GameObject> copyRef(copy);
    engine::Sequence sequence = engine::Sequence::Create();
    // Growing takes the first 0.2 s. Join makes the shrinking run alongside the move for the next
    // 0.3 s, so the callback comes after 0.5 s in all.
    sequence.Append(engine::Tween::Scale(flying, kEffectScale, kEffectGrowSeconds));
    engine::Tween fly = engine::Tween::Move(flying, end, kEffectFlySeconds);
    fly.SetEase(engine::Ease::InOutSine);
    sequence.Append(fly);
    sequence.Join(engine::Tween::Scale(flying, 1.f, kEffectFlySeconds));
    sequence.AppendCallback(this, [this, copyRef] {
        UpdateOrdersCount();
        AnimateOrdersCount();
        if (engine::GameObject* done = copyRef.Get()) scene().Destroy(*done);
    });
}

void BuildingCraftPopup::HighlightCraftItemView(const ItemProfile* resultItemProfile, bool showDim) {
    if (!resultItemProfile) return;
    // The id is copied because the search runs a frame later, and the profile pointer need not be
    // valid by then.
    const std::string id = resultItemProfile->Id();
    CallAfterFrames("HighlightCraftItemView", 1, [this, id, showDim] {
        for (const engine::Ref<UICraftItem>& ref : _craftItems) {
            UICraftItem* card = ref.Get();
            const CraftRecipe* recipe = card ? card->Recipe() : nullptr;
            if (!recipe) continue;
            const std::vector<ItemPtr> results = recipe->ResultingItems();
            // A recipe is recognised by its first result alone; further results are not compared,
            // and a recipe without any is passed over.
            const ItemProfile* made = results.empty() || !results.front() ? nullptr : results.front()->ItemProfile();
            if (!made || made->Id() != id) continue;
            card->SetHighlightActive(true, showDim);
            if (auto* rect = dynamic_cast<engine::RectTransform*>(&card->transform())) SnapTo(*rect);
            // The first match ends the search, so if two recipes make the same item, the earlier
            // card in the list gets the highlight.
            return;
        }
    });
}

void BuildingCraftPopup::SnapTo(engine::RectTransform& target) {
    engine::RectTransform* content = _contentRoot.Get();
    engine::ScrollRect* scroll = _scrollRect.Get();
    if (!content || !scroll) return;
    // Pending layout has to be settled before the corners are read, or newly made cards would
    // report outdated positions.
    engine::Canvas::ForceUpdateCanvases();
    auto* view = dynamic_cast<engine::RectTransform*>(&scroll->transform());
    if (!view) return;
    // The card's top edge goes to the top of the visible list (less the list's top inset), by edges
    // rather than pivots, and the list never scrolls past its end: the card stays in view however
    // its pivot sits and wherever it is in the list.
    engine::Vector3 card[4], list[4];
    target.GetWorldCorners(card);
    content->GetWorldCorners(list);
    // Index 1 is the top left corner. Both points are converted to the view's space, so the
    // distance is in the same units as the sizes below, whatever the canvas scale.
    const float below = view->InverseTransformPoint(list[1]).y - view->InverseTransformPoint(card[1]).y;
    const float top = _layoutGroup ? _layoutGroup->padding.top : 0.f;
    // A list shorter than the view gives a range of 0 and so stays at its top.
    const float range = std::max(0.f, content->rect().height - view->rect().height);
    // With a content height of 1000, a view of 600 and an inset of 20, the range is 400. A card
    // 300 below the list's top scrolls to 280, while one 700 below would need 680 and stops at
    // 400. The horizontal position is kept.
    content->SetAnchoredPosition({content->anchoredPosition().x, std::clamp(below - top, 0.f, range)});
}

void BuildingCraftPopup::Reflect(engine::Fields& f) {
    BuildingPopup::Reflect(f);
    f("_nameText", _nameText);
    f("_craftItemTemplate", _craftItemTemplate);
    f("_contentRoot", _contentRoot);
    f("_scrollRect", _scrollRect);
    f("_layoutGroup", _layoutGroup);
    f("_ordersIcon", _ordersIcon);
    f("_ordersCountText", _ordersCountText);
}

} // namespace game
