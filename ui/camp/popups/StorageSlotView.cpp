/*
 * Draws one storage slot as filled, empty or locked, and lets a derived view be dragged onto an
 * empty one. Setup stores the slot and item and UpdateUI derives the picture from them, while
 * locked and highlighted are not fields but the active state of their child objects. A tap goes
 * through OnClick to the listeners, which may destroy the view before the call returns. A drag
 * runs from OnBeginDrag to OnEndDrag with an empty copy holding the place, and at the end the
 * contents move between views while the dragged object itself returns home.
 */
#include "ui/camp/popups/StorageSlotView.h"

#include <algorithm>
#include <cmath>

#include "data/items/EquipmentItemProfile.h"
#include "data/items/FoodItemProfile.h"
#include "data/items/ItemFood.h"
#include "data/items/ItemProfile.h"
#include "data/items/ItemTool.h"
#include "data/items/StorageSlot.h"
#include "engine/assets/Instantiate.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/ScreenHelpers.h"

namespace game {

namespace {

// Has effect only together with the canvas's override sorting, which SetHighlightActive switches
// on first.
constexpr int kHighlightSortingOrder = 2;


using screens::Show;

} // namespace

void StorageSlotView::Setup(StorageSlot* slot, ItemPtr item) {
    _slot = slot;
    _item = std::move(item);
    UpdateUI();
}

// Goes through the virtual Setup, so a derived view's handling applies here too. An empty source
// gives an empty picture.
void StorageSlotView::Setup(const StorageSlotView& otherSlot) { Setup(otherSlot._slot, otherSlot._item); }

// A view with no lock object is never locked, whatever SetLocked was told.
bool StorageSlotView::IsLocked() const {
    const engine::GameObject* lock = _lock.Get();
    return lock && lock->activeSelf();
}

bool StorageSlotView::IsHighlighted() const {
    const engine::GameObject* highlight = _highlight.Get();
    return highlight && highlight->activeSelf();
}

void StorageSlotView::UpdateUI() {
    // The bar starts hidden and only SetDurability shows it again, so a view reused for another
    // item keeps no old wear.
    if (engine::Image* bar = _durabilityFill.Get()) bar->gameObject().SetActive(false);
    const bool shows = _slot && !IsLocked();
    if (engine::Image* icon = _iconImage.Get()) icon->SetEnabled(shows);
    if (engine::Text* amount = _amountText.Get()) amount->gameObject().SetActive(shows);
    if (!shows) return;
    const ItemProfile* profile = _slot->ItemProfile();
    if (engine::Image* icon = _iconImage.Get()) {
        icon->SetSprite(profile ? profile->IconSprite().path : std::string());
        // Narrows the enabling done above: a filled slot without a profile or sprite shows its
        // amount but no icon.
        icon->SetEnabled(profile && !profile->IconSprite().empty());
    }
    if (engine::Text* amount = _amountText.Get()) amount->SetText(std::to_string(_slot->Amount()));
    // A stack shows its count; only a single tool or food shows how worn it is.
    if (!profile || profile->MaxAmountInSlot() > 1) return;
    if (const auto* tool = dynamic_cast<const ItemTool*>(_item.get())) {
        const auto* equipment = dynamic_cast<const EquipmentItemProfile*>(profile);
        // A limit of zero or less would make the division meaningless, so such an item shows no
        // bar.
        if (equipment && equipment->MaxUsingLimit() > 0) {
            // A using value of 30 with a limit of 120 fills a quarter of the bar.
            SetDurability(tool->UsingValue() / static_cast<float>(equipment->MaxUsingLimit()));
        }
    } else if (const auto* food = dynamic_cast<const ItemFood*>(_item.get())) {
        const auto* foodProfile = dynamic_cast<const FoodItemProfile*>(profile);
        if (foodProfile && foodProfile->MaxUsingLimit() > 0) {
            SetDurability(static_cast<float>(food->UsingValue()) / static_cast<float>(foodProfile->MaxUsingLimit()));
        }
    }
}

void StorageSlotView::SetDurability(float durability) {
    engine::Image* bar = _durabilityFill.Get();
    if (!bar) return;
    // A non-finite value becomes 0 before the clamp, since clamp would let NaN through. The same
    // number sets both fill and colour, so 0.25 is a quarter full and a quarter of the way from
    // the worn colour to the new one.
    const float d = std::clamp(std::isfinite(durability) ? durability : 0.f, 0.f, 1.f);
    bar->gameObject().SetActive(true);
    bar->SetFillAmount(d);
    bar->SetColor(engine::Color::Lerp(_durabilityWornColor, _durabilityNewColor, d));
}

void StorageSlotView::SetEmpty() {
    _slot = nullptr;
    _item = nullptr;
    if (engine::Image* icon = _iconImage.Get()) icon->SetEnabled(false);
    if (engine::Text* amount = _amountText.Get()) amount->gameObject().SetActive(false);
    if (engine::Image* bar = _durabilityFill.Get()) bar->gameObject().SetActive(false);
}

void StorageSlotView::SetLocked(bool locked) {
    // Locking drops the slot and item, so unlocking later gives an empty view until Setup is
    // called again.
    if (locked) SetEmpty();
    Show(_lock, locked);
}

void StorageSlotView::SetHighlightActive(bool isActive) {
    engine::GameObject* highlight = _highlight.Get();
    // Repeating the current state changes nothing. A view without a highlight object also stops
    // here and gets no canvas.
    if (!highlight || highlight->activeSelf() == isActive) return;
    highlight->SetActive(isActive);
    // A highlighted slot draws above the hint's dim and takes taps there.
    if (isActive) {
        auto* canvas = GetComponent<engine::Canvas>();
        if (!canvas) canvas = gameObject().AddComponent<engine::Canvas>();
        canvas->SetOverrideSorting(true);
        canvas->SetSortingOrder(kHighlightSortingOrder);
        if (!GetComponent<engine::GraphicRaycaster>()) gameObject().AddComponent<engine::GraphicRaycaster>();
        return;
    }
    // Removed at once, because OnClick turns the highlight off and a listener may turn it on again
    // in the same call; the checks above must not find components that are about to go.
    if (auto* raycaster = GetComponent<engine::GraphicRaycaster>()) scene().DestroyNow(*raycaster);
    if (auto* canvas = GetComponent<engine::Canvas>()) scene().DestroyNow(*canvas);
}

void StorageSlotView::OnClick() {
    // Turned off before the listeners run, so a listener that selects this view has the last word
    // on its highlight.
    SetHighlightActive(false);
    engine::Ref<StorageSlotView> self(this);
    OnClicked.Invoke(this);
    // The tap may have changed the storage, and the popup laid its views out anew without this one.
    if (self) UpdateUI();
}

void StorageSlotView::Reflect(engine::Fields& f) {
    f("_backImage", _backImage);
    f("_iconImage", _iconImage);
    f("_amountText", _amountText);
    f("_highlight", _highlight);
    f("_lock", _lock);
    f("_durabilityFill", _durabilityFill);
    f("_durabilityWornColor", _durabilityWornColor);
    f("_durabilityNewColor", _durabilityNewColor);
    f.Method("OnClick", &StorageSlotView::OnClick);
}

// --- drag and drop ----------------------------------------------------------------------------

void StorageSlotViewDragAndDrop::OnBeginDrag(engine::PointerEventData& /*eventData*/) {
    engine::GameObject* panel = dragAndDropLockPanel.Get();
    engine::Transform* parent = transform().parent();
    // A refused drag leaves the dragging flag false, which makes the later drag and end events do
    // nothing.
    if (IsEmpty() || IsLocked() || !panel || !parent) return;
    _dragging = true;
    tmpParent = parent;
    tmpSiblingIndex = transform().GetSiblingIndex();
    // An empty stand-in keeps the view's place in the grid while it is away.
    engine::GameObject* copy = engine::Instantiate(gameObject(), &parent->gameObject());
    if (copy) {
        // The copy takes the view's own index, so when the view leaves for the panel the other
        // slots do not shift.
        copy->transform().SetSiblingIndex(tmpSiblingIndex);
        if (auto* view = copy->GetComponent<StorageSlotViewDragAndDrop>()) view->SetEmpty();
    }
    myCopy = copy;
    panel->SetActive(true);
    const engine::Vector3 at = transform().position();
    // The view moves to the panel and keeps its world position, so it does not jump when the drag
    // starts.
    transform().SetParent(&panel->transform(), true);
    transform().SetPosition(at);
    if (engine::Image* back = _backImage.Get()) back->SetEnabled(false);
}

void StorageSlotViewDragAndDrop::OnDrag(engine::PointerEventData& eventData) {
    if (!_dragging) return;
    transform().SetPosition({eventData.position.x, eventData.position.y, transform().position().z});
}

void StorageSlotViewDragAndDrop::OnEndDrag(engine::PointerEventData& /*eventData*/) {
    if (!_dragging) return;
    _dragging = false;
    // Read before the view returns to the grid, where its position changes.
    const engine::Vector3 dropped = transform().position();
    engine::Transform* grid = tmpParent.Get();
    StorageSlotViewDragAndDrop* target = nullptr;
    if (grid) {
        for (StorageSlotViewDragAndDrop* other : grid->gameObject().GetComponentsInChildren<StorageSlotViewDragAndDrop>(false)) {
            if (other == this || !other->IsEmpty() || &other->gameObject() == myCopy.Get()) continue;
            const engine::Vector3 p = other->transform().position();
            // The first empty view in child order wins, not the nearest. An offset of 29 and 40 is
            // about 49.4 away and counts; 30 and 40 is exactly 50 and does not.
            if (std::hypot(p.x - dropped.x, p.y - dropped.y) < kDropDistance) {
                target = other;
                break;
            }
        }
    }
    engine::Vector3 home = dropped;
    if (engine::GameObject* copy = myCopy.Get()) {
        home = copy->transform().position();
        // Destroyed at once and before the view goes back, so the saved sibling index points to
        // the right place again.
        scene().DestroyNow(*copy);
    }
    myCopy = nullptr;
    if (grid) {
        transform().SetParent(grid, false);
        transform().SetSiblingIndex(tmpSiblingIndex);
    }
    if (engine::GameObject* panel = dragAndDropLockPanel.Get()) panel->SetActive(false);
    if (engine::Image* back = _backImage.Get()) back->SetEnabled(true);
    // Dropped back where it came from: nothing moves.
    if (!target || std::hypot(home.x - dropped.x, home.y - dropped.y) < kDropDistance) return;
    // Must come before SetEmpty, which clears the slot and item being copied.
    target->Setup(*this);
    SetEmpty();
}

void StorageSlotViewDragAndDrop::Reflect(engine::Fields& f) {
    StorageSlotView::Reflect(f);
    f("dragAndDropLockPanel", dragAndDropLockPanel);
}

} // namespace game
