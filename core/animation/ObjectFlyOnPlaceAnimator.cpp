/*
 * Moves the object around its start position along a path made of a cosine in x and a sine in y.
 * OnStart draws a random rate for each axis and stores the centre, and each OnFixedUpdate advances
 * k and works the position out afresh from that centre, so rounding errors do not pile up in the
 * position.
 */
#include "core/animation/ObjectFlyOnPlaceAnimator.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Transform.h"

namespace game {

namespace {
// The time since the start scaled to a 32-bit seed, saturating.
int32_t SeedFromTime(double seconds) {
    const double scaled = seconds * -2147483648.0;
    // Casting a double outside the int32_t range is undefined, so both ends are caught before the
    // cast.
    if (scaled <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (scaled >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(scaled);
}
} // namespace

void ObjectFlyOnPlaceAnimator::OnStart() {
    // The step through uint32_t stops sign extension: a seed of -1 becomes 4294967295 and not the
    // largest uint64_t.
    _random.Seed(static_cast<uint64_t>(static_cast<uint32_t>(SeedFromTime(engine::Time::realtimeSinceStartup()))));
    angleK.x = _random.Range(11.f, 299.f);
    angleK.y = _random.Range(11.f, 299.f);
    initPos = transform().position();
}

void ObjectFlyOnPlaceAnimator::OnFixedUpdate() {
    k += engine::Time::fixedDeltaTime();
    // Fades the swing in: at k = 0.25 it spans a quarter of radius, from k = 1 on the whole. Since
    // cos(0) is 1, full radius at k = 0 would throw the object sideways by radius.x.
    const float a = engine::Mathf::Clamp01(k);
    transform().SetPosition({initPos.x + std::cos(k * angleK.x * speed) * radius.x * a,
                             initPos.y + std::sin(k * angleK.y * speed) * radius.y * a, initPos.z});
}

void ObjectFlyOnPlaceAnimator::Reflect(engine::Fields& f) {
    f("radius", radius);
    f("speed", speed);
}

} // namespace game
