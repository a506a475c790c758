#include "core/camera/CameraBounderMinMax.h"

#include "engine/reflect/Fields.h"
#include "engine/scene/Transform.h"

namespace game {

namespace {
// The min marker wins when the markers are crossed: the scene's order, not a swap.
float ClampBetween(float v, float min, float max) {
    if (v < min) return min;
    if (v > max) return max;
    return v;
}
} // namespace

engine::Vector3 CameraBounderMinMax::GetBoundedPosition(engine::Vector3 inPos, bool useBounds) {
    if (!useBounds || !_minPositionTr || !_maxPositionTr) return inPos;
    const engine::Vector3 min = _minPositionTr->position(), max = _maxPositionTr->position();
    return {ClampBetween(inPos.x, min.x, max.x), inPos.y, ClampBetween(inPos.z, min.z, max.z)};
}

void CameraBounderMinMax::Reflect(engine::Fields& f) {
    f("_minPositionTr", _minPositionTr);
    f("_maxPositionTr", _maxPositionTr);
}

} // namespace game
