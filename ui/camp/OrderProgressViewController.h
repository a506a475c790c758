#pragma once
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game {

class CharacterData;
class IOrder2;

// How far an order's current stage has come: its kind as a title ("Mining..."), a filled line and
// the seconds left, refreshed twice a second until the order ends. While the character walks to
// the work the line is empty and the clock hidden; on the way back to the storage it is full.
// A wounded character's healing shows the same way: the hit points as the line, the time to full.
class OrderProgressViewController : public engine::Component {
public:
    static constexpr double kRefreshSeconds = 0.5;

    // Shows this order from now on; none: nothing is shown.
    void Setup(IOrder2* order);
    // Shows that character's healing from now on; none: nothing is shown.
    void Setup(CharacterData* charData);
    void RefreshProgress();
    void RefreshProgressCharData();
    // The order shown, or null once it has ended (completed, cancelled or gone).
    IOrder2* Order() const;

    // engine
    void Reflect(engine::Fields& f) override;

private:
    void OnOrderEnded(IOrder2* order);

    engine::Ref<engine::Text> processTitle;
    engine::Ref<engine::Text> processTimer;
    engine::Ref<engine::Image> progressLine;
    engine::Ref<engine::GameObject> watchIcon;
    IOrder2* order = nullptr;
    CharacterData* charData = nullptr;
    // Orders are plain objects the player service owns: a view that outlives its order must not
    // read it.
    std::weak_ptr<const void> _orderLife;
    bool _orderTracked = false;
};

} // namespace game
