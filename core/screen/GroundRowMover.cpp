/*
 * Moves its object each frame, then tests the enabled axes one by one and shifts the object by a
 * set distance where a mark is passed. The test depends on whether marks are local or world.
 */
#include "core/screen/GroundRowMover.h"

#include "engine/core/Time.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Transform.h"

namespace game {

namespace {

// Whether a row moving at `speed` along one axis has passed its mark.
bool GroundRowPassedMark(bool local, float speed, float at, float mark) {
    // The direction of travel decides which side counts as past, so a row with zero speed never
    // jumps.
    if (local) return (speed > 0.f && at > mark) || (speed < 0.f && at < mark);
    return at < mark;
}

} // namespace

void GroundRowMover::OnUpdate() {
    engine::Transform& t = transform();
    t.Translate(engine::Vector3{offsetSpeed.x, offsetSpeed.y, 0.f} * engine::Time::deltaTime());
    if (forY) {
        const float y = offsetForLocalPos ? t.localPosition().y : t.position().y;
        // The jump is added to the current position, so overshoot is kept: with a mark of -10 and
        // a jump of 20, an unrotated, unscaled row at -10.1 lands on 9.9.
        if (GroundRowPassedMark(offsetForLocalPos, offsetSpeed.y, y, afterPosY)) t.Translate({0.f, translateForY, 0.f});
    }
    if (forX) {
        const float x = offsetForLocalPos ? t.localPosition().x : t.position().x;
        if (GroundRowPassedMark(offsetForLocalPos, offsetSpeed.x, x, afterPosX)) t.Translate({translateForX, 0.f, 0.f});
    }
}

void GroundRowMover::Reflect(engine::Fields& f) {
    f("offsetSpeed", offsetSpeed);
    f("forY", forY);
    f("afterPosY", afterPosY);
    f("translateForY", translateForY);
    f("forX", forX);
    f("afterPosX", afterPosX);
    f("translateForX", translateForX);
    f("offsetForLocalPos", offsetForLocalPos);
}

} // namespace game
