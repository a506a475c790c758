/*
 * Each handler invokes its own event with the data object it received, which subscribers get by
 * const reference, without filtering.
 */
#include "core/BaseTapEventsSender.h"

namespace game {

void BaseTapEventsSender::OnPointerDown(engine::PointerEventData& eventData) { OnPointerDownEvent.Invoke(eventData); }
void BaseTapEventsSender::OnPointerUp(engine::PointerEventData& eventData) { OnPointerUpEvent.Invoke(eventData); }
void BaseTapEventsSender::OnPointerMove(engine::PointerEventData& eventData) { OnPointerMoveEvent.Invoke(eventData); }

} // namespace game
