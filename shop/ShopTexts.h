#pragma once
#include <cstdio>
#include <string>

#include "core/DateTimeHelper.h"
#include "data/items/IGameData.h"
#include "data/records/ShopDataProfile.h"
#include "engine/text/Format.h"
#include "ui/ScreenHelpers.h"

// Texts the offer views and the shop share.
namespace game::shoptexts {

// A countdown: "hh:mm:ss", or "d hh:mm:ss" with the days in front from one day on; a time
// already over reads as zero.
inline std::string Countdown(int seconds) {
    if (seconds < 0) seconds = 0;
    const int days = seconds / 86400;
    const int hours = seconds / 3600 % 24;
    const int minutes = seconds / 60 % 60;
    const int secs = seconds % 60;
    char text[32];
    if (days > 0) std::snprintf(text, sizeof text, "%dd %02d:%02d:%02d", days, hours, minutes, secs);
    else std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours, minutes, secs);
    return text;
}

// Seconds left at a discount of `lifeTime` seconds from `startTime`, by the game clock: a clock
// moved on shortens it, one set back never lengthens it past its life time.
inline int DiscountSecondsLeft(int lifeTime, int startTime) {
    return lifeTime - DateTimeHelper::GetElapsedSeconds(startTime);
}

// The localised price text of a product of the shop; "unknown" when the shop has no such product.
inline std::string ProductPrice(const IGameData* gameData, const std::string& productId) {
    const ShopProduct* product = gameData ? gameData->ShopDataProfile().FindProduct(productId) : nullptr;
    return product ? screens::Localized(product->PriceTextId) : std::string("unknown");
}

// How many more times an offer can be taken: its own words for the last time.
inline std::string PurchasesLeft(int left) {
    if (left == 1) return screens::Localized("id-shop-ui-can-be-purchased-once");
    return engine::Format(screens::Localized("id-shop-ui-can-be-purchased"), left);
}

} // namespace game::shoptexts
