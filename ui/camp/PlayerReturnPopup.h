#pragma once
#include <vector>

#include "core/popups/BasePopup.h"
#include "data/items/IItem.h"
#include "core/popups/IPopupDialogueWaitsFor.h"
#include "engine/assets/AssetRef.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Image;
} // namespace engine

namespace game {

class IOrder2;
class IPlayerData;
class RewardItemView;

// One line of the welcome-back popup: the icon of a finished order and what it brought. A
// building or upgrade shows what the building can now make (the first result of every recipe it
// offers at its level and below); other orders show the items they took.
class PlayerReturnCompleteOrderView : public engine::Component {
public:
    // False (and the line shows nothing) when the order's building has no record to read.
    bool Setup(IOrder2* order);
    void Setup(const engine::SpriteRef& iconSprite, const std::vector<ItemPtr>& resultItems);

    // services (the composition root's; tests may hand their own)
    void Inject();
    void SetServices(IPlayerData* playerData) { _playerData = playerData; }

    // engine
    void Reflect(engine::Fields& f) override;

private:
    bool SetupForBuildingOrder(IOrder2& order);
    void SetupForCraftingOrder(IOrder2& order);

    IPlayerData* _playerData = nullptr;
    engine::Ref<engine::Image> _completeOrderIcon;
    engine::Ref<RewardItemView> _resultItemTemplate;
};

// Opened once at start-up when orders finished while the game was closed: one line per order,
// in the order they finished. Its arguments are the orders (IOrder2*).
class PlayerReturnPopup : public BasePopup, public IPopupDialogueWaitsFor {
public:
    void Setup(const PopupArgs& args) override;

    // engine
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<PlayerReturnCompleteOrderView> _completeOrderViewTemplate;
};

} // namespace game
