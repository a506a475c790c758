#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
}

namespace game {

class IOrder2;
class OrderProgressViewController;

// The progress marker over an order's target: the order's progress view, and the anchor the
// factory made under the target, which goes with the marker.
class OrderProgressLine : public engine::Component {
public:
    void Setup(engine::Transform* target, IOrder2* order);
    // Shows the order again (a stage that restarts with its character).
    void Setup(IOrder2* order);
    OrderProgressViewController* View() const { return view.Get(); }
    engine::Transform* Target() const { return target.Get(); }

    // engine
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<OrderProgressViewController> view;
    engine::Ref<engine::Transform> target;
};

} // namespace game
