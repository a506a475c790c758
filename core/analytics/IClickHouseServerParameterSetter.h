#pragma once
#include <string_view>

#include "core/RecordFields.h"
#include "core/analytics/AnalyticsEvent.h"

namespace game {

// Whoever knows the player's side of an own-server analytics event: the player profile.
class IClickHouseServerParameterSetter {
public:
    virtual ~IClickHouseServerParameterSetter() = default;

    virtual void SetCommonParams(std::string_view evName, StringMap& prms) = 0;
    virtual void SetCommonParams(CommonParameters& commonParameters) = 0;
};

} // namespace game
