#pragma once
#include "core/camera/ICameraBounder.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
}

namespace game {

// Keeps the rig inside the ground rectangle spanned by two marker objects (x and z; height free).
class CameraBounderMinMax : public engine::Component, public ICameraBounder {
public:
    engine::Vector3 GetBoundedPosition(engine::Vector3 inPos, bool useBounds) override;

    // engine
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::Transform> _minPositionTr;
    engine::Ref<engine::Transform> _maxPositionTr;
};

} // namespace game
