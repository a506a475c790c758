#pragma once
#include "engine/scene/Component.h"

namespace game {

// Removes its object as soon as it is created: placeholders that only the editor should see.
class DestroyObjectOnAwake : public engine::Component {
public:
    // engine
    void OnCreate() override;
};

} // namespace game
