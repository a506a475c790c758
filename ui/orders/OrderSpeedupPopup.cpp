/*
 * Lets the player pick one kind of speed-up item and a count, and hands that choice to the owner.
 * Setup takes the order or character, builds a cell per held kind, preselects a fitting count and
 * starts a repeating scan that decides whether finishing is free. Cell taps, the slider and the
 * plus and minus buttons all end in ShowCount, which derives the total seconds from
 * `selectedCount`. A use publishes the choice in `_selectedSpeedups` only while OnUsingSpeedups
 * runs, then rebuilds the list from the inventory. Closing reports `retCode`.
 */
#include "ui/orders/OrderSpeedupPopup.h"

#include <algorithm>
#include <cmath>

#include "core/CommonEvent.h"
#include "core/Converter.h"
#include "core/GameContextRoot.h"
#include "core/LocalizationManager.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemProfile.h"
#include "data/items/ItemSpeedup.h"
#include "data/orders/IOrder2.h"
#include "data/records/CharacterData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/RecordClassNames.h"
#include "engine/assets/Instantiate.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/text/Format.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "ui/ScreenHelpers.h"
#include "ui/camp/OrderProgressViewController.h"

namespace game {

namespace {

constexpr std::string_view kSpeedupScanCall = "ScanLastActionTime";

using screens::Localized;

} // namespace

// --- one kind of item ------------------------------------------------------------------------------

void SpeedupItemView::Setup(std::shared_ptr<ItemSpeedup> item) {
    // A null item is stored as well; Item() then returns null, and the popup's counting code takes
    // the cell as holding nothing.
    _item = std::move(item);
    if (!_item) return;
    const ItemProfile* profile = _item->ItemProfile();
    if (engine::Image* image = icon.Get(); image && profile) image->SetSprite(profile->IconSprite().path);
    // Shows the same whole seconds that ShowCount multiplies, so label and total agree.
    if (engine::Text* text = time.Get()) text->SetText(engine::Format(Localized("text-id-speedup-seconds"), OrderSpeedupPopup::SecondsPerItem(*_item)));
    if (engine::Text* text = amount.Get()) text->SetText(std::to_string(_item->Amount()));
    Select(false);
}

void SpeedupItemView::OnPressedMe() {
    // The cell lights only its own mark; the popup's OnSelectItem, reached through the event, puts
    // out the previous one.
    Select(true);
    OnSelect.Invoke(this);
}

void SpeedupItemView::Select(bool flag) {
    if (engine::GameObject* mark = selected.Get()) mark->SetActive(flag);
}

void SpeedupItemView::Reflect(engine::Fields& f) {
    f("time", time);
    f("amount", amount);
    f("icon", icon);
    f("selected", selected);
    f.Method("OnPressedMe", &SpeedupItemView::OnPressedMe);
}

// --- the popup ---------------------------------------------------------------------------------------

int OrderSpeedupPopup::SecondsPerItem(const ItemSpeedup& item) {
    // Cuts the fraction off rather than rounding: 59.9 counts as 59.
    return static_cast<int>(std::trunc(item.UsingValue()));
}

void OrderSpeedupPopup::Inject() {
    const engine::Container& services = GameContextRoot::Services();
    if (services.IsBound<IPlayerData>()) _playerData = services.Resolve<IPlayerData>();
}

void OrderSpeedupPopup::Setup(const PopupArgs& args) {
    // Comes first because CreateAllSpeedupItems reads the inventory through `_playerData`.
    Inject();
    BasePopup::Setup(args);
    if (engine::Text* title = finishNowPriceTitle.Get()) title->SetText(engine::Format("{0}", kFinishPrice));
    if (!args.empty()) {
        // The pointer form of any_cast yields null on a type mismatch and matches the exact type
        // only, so a pointer to a derived class must be passed as IOrder2* or CharacterData*. The
        // order is held through a WatchedPtr, but `charData` is a plain pointer, so the record
        // must outlive its use here.
        if (const auto* o = std::any_cast<IOrder2*>(&args.front())) order.Reset(*o);
        else if (const auto* c = std::any_cast<CharacterData*>(&args.front())) charData = *c;
    }
    if (engine::Slider* slider = countSpeedupsSlider.Get()) {
        // Handling one move twice does no harm, as OnSliderChangeValue recomputes the count from
        // the slider's position instead of adding to it.
        slider->onValueChanged.AddListener(this, std::function<void(float)>([this](float) { OnSliderChangeValue(); }));
    }
    // The list must exist before AutoSetup, which chooses among its cells.
    CreateAllSpeedupItems();
    SetupProgressView();
    AutoSetup();
    // Scans once at once, so the finish button is right before the first repeat half a second
    // later.
    ScanLastActionTime();
    CallRepeating(kSpeedupScanCall, kScanSeconds, kScanSeconds, [this] { ScanLastActionTime(); });
}

void OrderSpeedupPopup::SetupProgressView() {
    OrderProgressViewController* view = orderProgressView.Get();
    if (!view) return;
    if (IOrder2* shown = order.Get()) view->Setup(shown);
    else view->Setup(charData);
}

int OrderSpeedupPopup::GetNeedSeconds() const {
    // A live order takes precedence over the character record, as in SetupProgressView.
    if (const IOrder2* o = order.Get()) return static_cast<int>(std::trunc(o->TotalLastActionTime()));
    if (charData) {
        // Healing time is the missing health times the seconds per point: 20 points missing at 3 s
        // each would need 60 s. Health above the maximum gives a negative product, which the max
        // below turns into 0.
        const float left = (CharacterData::MAX_CHARACTER_HP - charData->Hp().Value()) * CharacterData::TENT_HEALING_SPEED_SECONDS_PER_HP;
        return static_cast<int>(std::trunc(std::max(left, 0.f)));
    }
    return 0;
}

void OrderSpeedupPopup::ScanLastActionTime() {
    // The need is already cut to whole seconds, so 30.9 s left counts as 30 and is free.
    const bool free = GetNeedSeconds() <= kFreeSeconds;
    // Later scans touch the button only when the free state flips, for instance when the need
    // falls from 31 to 30. `finishFree` starts as false, so without the second flag a first scan
    // that finds a paid finish would be skipped.
    if (free == finishFree && _finishShownOnce) return;
    finishFree = free;
    _finishShownOnce = true;
    UpdateFinishButton();
}

void OrderSpeedupPopup::UpdateFinishButton() {
    // The coin goes with the number; the free label is words and has no price beside it.
    if (engine::GameObject* coin = finishNowPriceGoldIcon.Get()) coin->SetActive(!finishFree);
    if (engine::Text* title = finishNowPriceTitle.Get()) {
        title->SetText(finishFree ? Localized("text-id-speedup-order-finish-free") : engine::Format("{0}", kFinishPrice));
    }
}

void OrderSpeedupPopup::ClearItemViews() {
    for (auto& ref : playerSpeedups) {
        if (SpeedupItemView* view = ref.Get()) {
            // Unsubscribes before the cell is destroyed, while the view can still be reached.
            view->OnSelect.Remove(this, &OrderSpeedupPopup::OnSelectItem);
            scene().DestroyNow(view->gameObject());
        }
    }
    playerSpeedups.clear();
    playerSpeedupsItems.clear();
    // The selected cell was one of those just destroyed, so the selection goes with them.
    selectedItemView.Reset();
}

void OrderSpeedupPopup::CreateAllSpeedupItems() {
    ClearItemViews();
    if (IPlayerData* player = _playerData.Get()) {
        for (const ItemPtr& item : player->Inventory().GetAllClassItems(RecordClassNames::ItemSpeedup)) {
            auto speedup = std::dynamic_pointer_cast<ItemSpeedup>(item);
            // Skips empty stacks, so a kind that was used up disappears at the next rebuild.
            if (speedup && speedup->Amount() > 0) playerSpeedupsItems.push_back(std::move(speedup));
        }
    }
    // Shortest kind first; kinds of equal value keep their inventory order. AutoSetup relies on
    // this order for its fallback and for ties.
    std::stable_sort(playerSpeedupsItems.begin(), playerSpeedupsItems.end(),
                     [](const auto& a, const auto& b) { return a->UsingValue() < b->UsingValue(); });
    SpeedupItemView* itemTemplate = speedupItemViewTemplate.Get();
    if (itemTemplate) {
        engine::Transform* list = itemTemplate->transform().parent();
        for (const auto& item : playerSpeedupsItems) {
            engine::GameObject* copy = engine::Instantiate(itemTemplate->gameObject(), list ? &list->gameObject() : nullptr);
            if (!copy) continue;
            // Named by kind: the template keeps the plain name.
            if (const ItemProfile* profile = item->ItemProfile()) copy->SetName("Item_" + profile->Id());
            // The template is switched off at the end of the first build, so copies made in later
            // rebuilds have to be switched on explicitly.
            copy->SetActive(true);
            auto* view = copy->GetComponent<SpeedupItemView>();
            if (!view) continue;
            view->Setup(item);
            view->OnSelect.Add(this, &OrderSpeedupPopup::OnSelectItem);
            playerSpeedups.emplace_back(view);
        }
        itemTemplate->gameObject().SetActive(false);
    }
    if (engine::Button* use = buttonSpeedup.Get()) use->SetInteractable(!playerSpeedups.empty());
    // With nothing to select, these zeros are what SelectedCount and SelectedTotalSeconds go on
    // reporting.
    selectedCount = 0;
    _selectedTotalSeconds = 0;
    if (engine::Slider* slider = countSpeedupsSlider.Get()) slider->SetValue(0.f);
    OnSliderChangeValue();
    if (!playerSpeedups.empty()) OnSelectItem(playerSpeedups.front().Get());
    if (engine::ScrollRect* scroll = speedupsScrollRect.Get()) scroll->SetHorizontalNormalizedPosition(0.f);
}

// Tries every count of every kind on its own, never a mix, and keeps the smallest excess that is
// not negative. For a need of 100 s with two 60 s items and one 300 s item, one 60 falls short,
// two 60s leave 20 over and the 300 leaves 200, so two 60s are chosen.
void OrderSpeedupPopup::AutoSetup() {
    retCode = ReturnCode::Close;
    if (playerSpeedups.empty()) return;
    const int need = GetNeedSeconds();
    float bestExcess = kFirstBestExcess;
    int bestIndex = -1;
    int bestCount = 0;
    // The excess is reckoned with the whole seconds a use grants, so what is chosen covers the need.
    for (size_t i = 0; i < playerSpeedupsItems.size(); ++i) {
        const int amountHeld = playerSpeedupsItems[i]->Amount();
        const int seconds = SecondsPerItem(*playerSpeedupsItems[i]);
        for (int n = 1; n <= amountHeld; ++n) {
            const float excess = static_cast<float>(seconds) * static_cast<float>(n) - static_cast<float>(need);
            // The strict comparison keeps the earlier find on a tie: for 600 s, ten 60 s items win
            // over one 600 s item. An excess of kFirstBestExcess or more is never accepted.
            if (excess >= 0.f && excess < bestExcess) {
                bestExcess = excess;
                bestIndex = static_cast<int>(i);
                bestCount = n;
            }
        }
    }
    // When no single kind covers the need, the index falls back to the first, shortest kind, and
    // the slider value below becomes 0, a count of one.
    const int index = std::max(bestIndex, 0);
    OnSelectItem(playerSpeedups[static_cast<size_t>(index)].Get());
    if (engine::ScrollRect* scroll = speedupsScrollRect.Get()) {
        // Dividing by the size keeps the position below 1: index 3 of 4 cells gives 0.75.
        scroll->SetHorizontalNormalizedPosition(static_cast<float>(index) / static_cast<float>(playerSpeedups.size()));
    }
    const int held = SelectedAmount();
    // The inverse of the formula in OnSliderChangeValue: a count of 3 out of 5 gives 0.5, which
    // maps back to 3. A stack of one would divide by zero, so it takes 0. The slider is set only
    // now because OnSelectItem has just returned it to 0.
    const float value = held >= 2 && bestIndex >= 0 ? static_cast<float>(bestCount - 1) / static_cast<float>(held - 1) : 0.f;
    if (engine::Slider* slider = countSpeedupsSlider.Get()) slider->SetValue(value);
    OnSliderChangeValue();
}

int OrderSpeedupPopup::SelectedAmount() const {
    const SpeedupItemView* view = selectedItemView.Get();
    return view && view->Item() ? view->Item()->Amount() : 0;
}

void OrderSpeedupPopup::OnSelectItem(SpeedupItemView* sel) {
    // Tapping the cell that is already chosen must not put out its own mark.
    if (SpeedupItemView* previous = selectedItemView.Get(); previous && previous != sel) previous->Select(false);
    selectedItemView = sel;
    if (!sel) return;
    sel->Select(true);
    // A newly chosen kind starts at the slider's left end, which means a count of one.
    if (engine::Slider* slider = countSpeedupsSlider.Get()) slider->SetValue(0.f);
    OnSliderChangeValue();
    const ItemProfile* profile = sel->Item() ? sel->Item()->ItemProfile() : nullptr;
    CommonEvent::SendEvent("UITap", {"button_name", "speedup_select", "id", profile ? profile->Id() : std::string()});
}

void OrderSpeedupPopup::OnSliderChangeValue() {
    const SpeedupItemView* view = selectedItemView.Get();
    if (!view || !view->Item()) return;
    // At least one, so that `held - 1` below cannot go negative. With 5 held, a slider at 0.6
    // gives 2.4, rounded to 2, and so a count of 3.
    const int held = std::max(SelectedAmount(), 1);
    const float value = countSpeedupsSlider ? std::clamp(countSpeedupsSlider->value(), 0.f, 1.f) : 0.f;
    // The slider spans every count from one to the whole stack, large stacks included.
    selectedCount = 1 + static_cast<int>(std::lround(value * static_cast<float>(held - 1)));
    ShowCount();
}

void OrderSpeedupPopup::ShowCount() {
    const SpeedupItemView* view = selectedItemView.Get();
    const int seconds = view && view->Item() ? SecondsPerItem(*view->Item()) : 0;
    _selectedTotalSeconds = selectedCount * seconds;
    if (engine::Text* text = selectedSpeedupsCount.Get()) text->SetText(std::to_string(selectedCount));
    if (engine::Text* text = selectedSpeedupsDuration.Get()) text->SetText(Converter::SecondsToTimeString(_selectedTotalSeconds));
}

void OrderSpeedupPopup::OnButtonPressedIncSelectedSpeedup() {
    const int held = SelectedAmount();
    // Past this guard the count is at least 1 and below `held`, so `held` is at least 2 and the
    // division below is sound.
    if (!selectedItemView || selectedCount >= held) return;
    const int count = selectedCount + 1;
    if (engine::Slider* slider = countSpeedupsSlider.Get()) slider->SetValue(static_cast<float>(count - 1) / static_cast<float>(held - 1));
    // Written directly after moving the slider, so the step is exactly one whatever the slider
    // reports, and works without a slider too.
    selectedCount = count;
    ShowCount();
    screens::SendTap("speedup_plus");
}

void OrderSpeedupPopup::OnButtonPressedDecSelectedSpeedup() {
    const int held = SelectedAmount();
    if (!selectedItemView || selectedCount <= 1) return;
    const int count = selectedCount - 1;
    if (engine::Slider* slider = countSpeedupsSlider.Get()) {
        slider->SetValue(held > 1 ? static_cast<float>(count - 1) / static_cast<float>(held - 1) : 0.f);
    }
    // As with plus, the count set here has the last word over the one derived from the slider.
    selectedCount = count;
    ShowCount();
    screens::SendTap("speedup_minus");
}

void OrderSpeedupPopup::OnButtonPressedSpeedup() {
    screens::SendTap("speedup_using_selected_speedups");
    const SpeedupItemView* view = selectedItemView.Get();
    if (!view || !view->Item() || selectedCount <= 0) return;
    // The map holds just the current choice, one kind with its count, for the owner to read during
    // the event.
    _selectedSpeedups.clear();
    _selectedSpeedups[view->Item()] = selectedCount;
    OnUsingSpeedups.Invoke();
    // The owner may have closed everything during the use (the order finished).
    if (IsClosing() || gameObject().IsDestroyPending()) return;
    // Outside a use the map stays empty. The rebuild then reads the amounts left, and AutoSetup
    // picks again for the time still needed.
    _selectedSpeedups.clear();
    CreateAllSpeedupItems();
    AutoSetup();
}

void OrderSpeedupPopup::OnButtonPressedFinishNow() {
    screens::SendTap("speedup_finish_now");
    // Must be set before closing, since the close path passes `retCode` on.
    retCode = ReturnCode::FinishNow;
    OnPressedClosePopup();
}

void OrderSpeedupPopup::OnPressedClosePopup() {
    if (IsClosing()) return;
    screens::SendTap("speedup_close");
    // Stops the repeating scan before the close begins, so it no longer updates the button.
    CancelCalls(kSpeedupScanCall);
    BasePopup::OnPressedClosePopup();
    // Raised last, after the base class has begun the close; the guard above keeps a repeated call
    // from raising it again.
    _onCloseWithCode.Invoke(retCode);
}

void OrderSpeedupPopup::ActivateHighlightForUseButton(bool active) {
    if (engine::GameObject* highlight = buttonSpeedupHighlight.Get()) highlight->SetActive(active);
}

void OrderSpeedupPopup::Reflect(engine::Fields& f) {
    BasePopup::Reflect(f);
    f("orderProgressView", orderProgressView);
    f("speedupItemViewTemplate", speedupItemViewTemplate);
    f("selectedSpeedupsCount", selectedSpeedupsCount);
    f("selectedSpeedupsDuration", selectedSpeedupsDuration);
    f("finishNowPriceTitle", finishNowPriceTitle);
    f("finishNowPriceGoldIcon", finishNowPriceGoldIcon);
    f("countSpeedupsSlider", countSpeedupsSlider);
    f("speedupsScrollRect", speedupsScrollRect);
    f("buttonSpeedup", buttonSpeedup);
    f("buttonSpeedupHighlight", buttonSpeedupHighlight);
    f.Method("OnButtonPressedSpeedup", &OrderSpeedupPopup::OnButtonPressedSpeedup);
    f.Method("OnButtonPressedFinishNow", &OrderSpeedupPopup::OnButtonPressedFinishNow);
    f.Method("OnButtonPressedIncSelectedSpeedup", &OrderSpeedupPopup::OnButtonPressedIncSelectedSpeedup);
    f.Method("OnButtonPressedDecSelectedSpeedup", &OrderSpeedupPopup::OnButtonPressedDecSelectedSpeedup);
    f.Method("OnSliderChangeValue", &OrderSpeedupPopup::OnSliderChangeValue);
}

} // namespace game
