#pragma once
#include <string>
#include <vector>

#include "data/items/IItem.h"
#include "engine/scene/Ref.h"
#include "location/CustomObjectBase.h"

namespace game {

class IDialogueSystem;
class IGameData;
class IGameFactory;
class IHintSystem;
class IOrder2;
class IPlayerData;
class IPlayerLogic;
class IUISystem;
class IVanInteractionPopup;

// The services a camp object works with; the composition root's, or a test's.
struct CustomObjectServices {
    IGameData* gameData = nullptr;
    IPlayerData* playerData = nullptr;
    IPlayerLogic* playerLogic = nullptr;
    IGameFactory* gameFactory = nullptr;
    IHintSystem* hintSystem = nullptr;
    IUISystem* uiSystem = nullptr;
    IDialogueSystem* dialogueSystem = nullptr;
};

// The states of the van.
enum class VanState { VanIsBroken = 0, VanIsFixes = 1 };

// The van, and the repair flow every camp object with states shares: a tap on the state's bubble
// (after the list of what the work needs, while the van is broken) checks the tool and the items,
// shows the hint for what is missing, or starts the work order; when the order completes the
// object moves to the state's next state. The repaired van's own bubble leads to its upgrades.
class CustomObjectVan : public CustomObjectBase {
public:
    // services
    void Inject();
    // Tests and tools: the services to use instead (a scene without the composition root keeps them).
    void SetServices(const CustomObjectServices& services) { _services = services; }
    const CustomObjectServices& Services() const { return _services; }

    // restoring
    // The saved state (a state the object does not have is refused and logged), then the running
    // work order of the object, if any.
    void Setup(const CustomObjectData& data) override;
    // Follows the first running custom-animation order on this object.
    void SetupMyOrderIfExist();
    const std::string& MyOrderId() const { return myOrderId; }

    // states
    // Also stands the obstacles and the box up, or takes them away, as the state wants.
    void SetState(int newState) override;
    // The instant upgrade of the player service.
    void SetVanState(int state) { SetState(state); }
    int GetLevel() const override;
    void SetActionEffects(bool on) override;
    bool ShowNeedResourcesPopupNow() const override { return _state == 0; }
    bool CollidersIsActive() const override { return _state <= 0; }

    // bubbles
    // The current state's bubble over the object, its tap wired to OnActionNow; null without one.
    ICustomObjectPopup* GetMyPopup() override;
    // The repaired van's bubble; its upgrade button opens the upgrade popup.
    IVanInteractionPopup* GetRepairedVanPopup();

    // the work
    // A tap on the state's bubble.
    void OnActionNow();
    // Starts the work of the current state, or shows the hint for the missing tool or items.
    void OnActionNowPart2();
    // The upgrade popup's button: the order of the next van level, or the hint for its items.
    void StartVanUpgrade();
    // Fresh items of those amounts; false (logged) when the design data lacks one of them.
    bool MakeItems(const std::vector<CustomObjectItemAmount>& amounts, std::vector<ItemPtr>& items) const;

    // engine
    void Reflect(engine::Fields& f) override;

protected:
    void OnCompleteMyOrder(IOrder2* order);
    void OnCancelledOrder(IOrder2* order);
    void OpenVanUpgradePopup();
    // Follows the order's end; earlier subscriptions to it are dropped first.
    void FollowOrder(IOrder2* order);
    void SendOrderCreate(const IOrder2& order) const;

    CustomObjectServices _services;
    engine::Ref<engine::GameObject> obstacles;
    engine::Ref<engine::GameObject> orderActionEffect;
    std::string myOrderId;
};

} // namespace game
