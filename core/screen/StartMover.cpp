/*
 * Plays a delayed entrance by moving the element away at start and tweening it back.
 */
#include "core/screen/StartMover.h"

#include "engine/reflect/Fields.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"

namespace game {

void StartMover::OnStart() {
    // Read before the jump below; otherwise the tween would end at the starting point instead of
    // the scene's position.
    toPos = transform().position();
    if (auto* rect = dynamic_cast<engine::RectTransform*>(&transform())) rect->SetAnchoredPosition(startAnchoredPos);
    CallLater("MoveAfter", moveAfterTime, [this] { MoveAfter(); });
}

void StartMover::MoveAfter() { engine::Tween::Move(transform(), toPos, moveTime); }

void StartMover::Reflect(engine::Fields& f) {
    f("startAnchoredPos", startAnchoredPos);
    f("moveAfterTime", moveAfterTime);
    f("moveTime", moveTime);
}

} // namespace game
