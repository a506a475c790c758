/*
 * Answers a request for a special offer by logging its id as an error.
 */
#include "shop/StandInOffersController.h"

#include "engine/platform/Log.h"

namespace game {

void StandInOffersController::ShowSpecialOfferNow(std::string offerId) {
    engine::Log::Error("Cannot find offer with id - " + offerId);
}

} // namespace game
