/*
 * Keeps a scene object's state number; setting a different state raises the change event, loading
 * a record does not.
 */
#include "data/records/CustomObjectData.h"

namespace game {

void CustomObjectData::SetState(int state) {
    if (state == _state) return;
    _state = state;
    OnChangeState.Invoke(this);
}

void CustomObjectData::Deserialize(const ServerPlayerCustomObject& record, const SerializerParams& /*prms*/) {
    _id = record.Id;
    _state = record.State;
}

} // namespace game
