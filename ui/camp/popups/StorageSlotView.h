#pragma once
#include "data/items/IItem.h"
#include "engine/math/Color.h"
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerEventData.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
} // namespace engine

namespace game {

class StorageSlot;

// One slot of a storage on screen: the item's icon and amount, a wear bar for a single tool or
// food, or a lock while the slot is not bought yet.
class StorageSlotView : public engine::Component {
public:
    engine::Event<StorageSlotView*> OnClicked;

    // set-up
    virtual void Setup(StorageSlot* slot, ItemPtr item);
    // Shows what another view shows.
    void Setup(const StorageSlotView& otherSlot);
    void SetEmpty();
    void SetLocked(bool locked);
    void UpdateUI();
    // 0 to 1: the bar's fill, coloured from worn to new.
    void SetDurability(float durability);
    void SetHighlightActive(bool isActive);

    // state
    StorageSlot* Slot() const { return _slot; }
    const ItemPtr& Item() const { return _item; }
    bool IsLocked() const;
    bool IsEmpty() const { return !_slot && !IsLocked(); }
    bool IsHighlighted() const;

    // the view's button
    void OnClick();

    // engine
    void Reflect(engine::Fields& f) override;

protected:
    engine::Ref<engine::Image> _backImage;
    engine::Ref<engine::Image> _iconImage;
    engine::Ref<engine::Text> _amountText;
    engine::Ref<engine::GameObject> _highlight;
    engine::Ref<engine::GameObject> _lock;
    engine::Ref<engine::Image> _durabilityFill;
    engine::Color _durabilityWornColor{0.75f, 0.27f, 0.24f, 1.f};
    engine::Color _durabilityNewColor{0.31f, 0.60f, 0.29f, 1.f};

    StorageSlot* _slot = nullptr;  // owned by the storage; the popup rebuilds its views when it changes
    ItemPtr _item;
};

// A slot view the player may drag onto an empty view to lay the storage out by hand. Only the
// views change: the storage keeps its slots, and the next fill shows its own order again.
class StorageSlotViewDragAndDrop : public StorageSlotView,
                                   public engine::IBeginDragHandler,
                                   public engine::IDragHandler,
                                   public engine::IEndDragHandler {
public:
    static constexpr float kDropDistance = 50.f;

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    bool IsDragged() const { return _dragging; }

    // engine
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::GameObject> dragAndDropLockPanel;
    engine::Ref<engine::Transform> tmpParent;
    int tmpSiblingIndex = 0;
    engine::Ref<engine::GameObject> myCopy;
    bool _dragging = false;
};

} // namespace game
