#pragma once
#include <vector>

#include "core/camera/ICameraBounder.h"
#include "engine/physics/LayerMask.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class BoxCollider;
}

namespace game {

// Keeps the rig over ground of its mask; off it, the rig goes to the nearest point of a set of
// boxes that outline the allowed area.
class CameraBounderSetBoxColliders : public engine::Component, public ICameraBounder {
public:
    engine::Vector3 GetBoundedPosition(engine::Vector3 inPos, bool useBounds) override;
    // `inPos` when there is ground of the mask under it (and it is remembered), else the nearest
    // point of the boxes, else the last position found over the ground.
    engine::Vector3 GetNearestPos(engine::Vector3 inPos);

    // engine
    void Reflect(engine::Fields& f) override;

private:
    engine::LayerMask bounderMask;
    std::vector<engine::Ref<engine::BoxCollider>> boxColliders;  // from the children when not set
    engine::Vector3 prevValidPos;
    bool _boxesLookedUp = false;
};

} // namespace game
