#pragma once
#include "data/items/ItemEnums.h"
#include "data/items/ItemTool.h"

namespace game {

class SpeedupItemProfile;

// A speed-up: a tool-like item whose using value is the seconds one unit saves.
class ItemSpeedup : public ItemTool {
public:
    static constexpr std::string_view kClassName = RecordClassNames::ItemSpeedup;
    static constexpr std::string_view SERVER_FIELD_NAME_SPEEDUP_TYPE = "speedup_type";

    ItemSpeedup() = default;
    ItemSpeedup(const SpeedupItemProfile* profile, int count);

    game::SpeedupType SpeedupType() const { return _speedupType; }

    std::string_view GetMyClassName() const override { return kClassName; }
    ServerPlayerItem Serialize() const override;
    void Deserialize(const ServerPlayerItem& record, const SerializerParams& prms) override;

private:
    game::SpeedupType _speedupType = game::SpeedupType::Universal;
};

} // namespace game
