#pragma once
#include <string>

#include "data/saves/ISerializer.h"
#include "data/saves/ServerPlayer.h"
#include "engine/rx/Event.h"

namespace game {

// The state number of one of the camp's special scene objects (the van, the farm, the broken
// bridge); what a state means belongs to the object.
class CustomObjectData : public ISerializer<ServerPlayerCustomObject> {
public:
    static constexpr std::string_view VAN_ID = "id-custom-object-van";

    // events
    // Raised after State changed, with this record.
    engine::Event<CustomObjectData*> OnChangeState;

    CustomObjectData() = default;
    // No event: the record starts in that state.
    CustomObjectData(std::string id, int state) : _id(std::move(id)), _state(state) {}
    CustomObjectData(const CustomObjectData&) = delete;
    CustomObjectData& operator=(const CustomObjectData&) = delete;
    ~CustomObjectData() override = default;

    const std::string& Id() const { return _id; }
    int State() const { return _state; }
    // A new state is taken and reported; the current one changes nothing.
    void SetState(int state);

    // save record
    ServerPlayerCustomObject Serialize() const override { return {_id, _state}; }
    // No event; the parameters are not read.
    void Deserialize(const ServerPlayerCustomObject& record, const SerializerParams& prms) override;

private:
    std::string _id;
    int _state = 0;
};

} // namespace game
