#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

// Removes another object on request (a button or scene event calls OnDo).
class DestroyObject : public engine::Component {
public:
    // Destroys the target once; later calls do nothing.
    void OnDo();

    // engine
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::GameObject> target;
};

} // namespace game
