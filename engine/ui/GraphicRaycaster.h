#pragma once
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class Scene;

// Makes the graphics of the canvas it sits on hittable by pointers. Turning it off makes that
// canvas ignore the pointer (its graphics neither receive nor block presses).
class GraphicRaycaster : public Component {
public:
    uint8_t ComponentKinds() const noexcept override { return kKindRaycaster; }
    // Every enabled raycaster on an active canvas, in hierarchy order.
    static std::vector<GraphicRaycaster*> FindActive(const Scene& scene);
};

} // namespace engine
