/*
 * Stamps an offer's special popup with the current game-clock second.
 */
#include "data/records/OfferData.h"

#include "core/DateTimeHelper.h"

namespace game {

void OfferData::ShowSpecialOffer() { _lastSpecialShowTime = DateTimeHelper::GetNowSeconds(); }

} // namespace game
