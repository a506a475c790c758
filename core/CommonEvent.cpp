/*
 * Sends one event, under the same name and with the same parameters, to four analytics channels in
 * turn.
 */
#include "core/CommonEvent.h"

#include <string>

namespace game {

void CommonEvent::SendEvent(std::string_view evName, const engine::AnalyticsParams& prms) {
    std::string name(evName);
    engine::Analytics::SendAttributionEvent(name, prms);
    engine::Analytics::SendOwnServerEvent(name, prms);
    engine::Analytics::SendDesignEvent(name, prms);
    engine::Analytics::SendSocialEvent(name, std::nullopt, prms);
}

} // namespace game
