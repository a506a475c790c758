#pragma once
#include <functional>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "ui/orders/WatchedPtr.h"

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game {

class IOrder2;
class IOrder2Actor;
class IPlayerLogic;
class IUISystem;

// One cell of the order strip: the order's icon, the icon of the character doing it, the work
// stage's share left and its countdown, a timer icon while the character walks, a warning while
// the character is stuck (no tool, full storage) and a mark for an order just finished. A tap
// opens the order's actions.
// A character that cannot go on with its order (no tool for it, or a full storage to carry to).
bool ActorIsStuck(const IOrder2Actor* actor);

class OrderView : public engine::Component {
public:
    static constexpr float kEmptySize = 144.f;
    static constexpr double kCompletedSeconds = 2.0;
    static constexpr float kPulseScale = 1.5f;
    static constexpr float kPulseSettleScale = 1.3f;
    static constexpr double kPulseStepSeconds = 0.5;

    // display
    // No order: everything hidden, moved to the end of the column, back to its empty size.
    void SetupEmpty();
    void Setup(IOrder2* order);
    // Follows the order's character and stage.
    void UpdateState(IOrder2* order);
    // The completion mark; `onHandler` runs with the view 2 s later (a second call replaces it).
    void SetCompleted(std::function<void(OrderView*)> onHandler);
    void SetupStatusBadIcon();
    void OnPrevActorStartNewOrder(IOrder2* started);

    // the pulse (the world selection and the hints)
    void ShowSelectedEffect(bool cycled);
    void StopSelectedEffect();

    // input (bound in the template)
    void OnOrderViewPressed();

    bool IsEmpty() const { return !Order(); }
    // The order shown; null for an empty view and once the order is gone.
    IOrder2* Order() const { return myOrder.Get(); }
    bool CompletedShown() const { return IsCallPending(kCompletedCall); }

    // services
    void Inject();

    // engine
    void OnUpdate() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

private:
    static constexpr std::string_view kCompletedCall = "CompletedDelay";
    static constexpr std::string_view kPulseCall = "SelectedEffect";

    void ClearDisplay();
    void StopCountdown();
    void StopListeningPrevActor();
    void ShowActorIcon(IOrder2Actor* actor);
    void PulseStep(int step, bool cycled);
    static void SetShown(const engine::Ref<engine::GameObject>& object, bool shown);
    void SetImageShown(const engine::Ref<engine::Image>& image, bool shown);

    engine::Ref<IUISystem> _uiSystem;
    engine::Ref<IPlayerLogic> _playerLogic;

    engine::Ref<engine::Image> _orderIcon;
    engine::Ref<engine::Image> _fillImage;
    engine::Ref<engine::Image> _characterIcon;
    engine::Ref<engine::Image> _timerIcon;
    engine::Ref<engine::Text> _timerText;
    engine::Ref<engine::GameObject> _completedMark;
    engine::Ref<engine::GameObject> selectedEffect;
    engine::Ref<engine::GameObject> orderStatusBadIcon;

    WatchedPtr<IOrder2> myOrder;
    WatchedPtr<IOrder2Actor> _listenedActor;  // the stuck previous character whose next order we wait for
    bool _countingDown = false;
    float _countdownTotal = 0.f;
    float _countdownLast = 0.f;
};

} // namespace game
