/*
 * Works out the new value of a named text parameter and turns such parameters into save records
 * and back. Values are stored as text; they are parsed as numbers only while counting up.
 * ActionParameters holds a list of them and leaves each element to read and write its own record.
 */
#include "data/orders/ActionParameter.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/text/Numbers.h"

namespace game {

void ActionParameter::Setup(std::string name, std::string value) {
    _paramName = std::move(name);
    _paramValue = std::move(value);
}

std::string ActionParameter::ProcessingValue(std::string_view inValue) const {
    if (_paramType != ActionParameterType::Increment) return _paramValue;
    std::optional<int> current = engine::ParseInt(inValue);
    // The first count on a missing parameter ends here: "" with "3" gives "3", and the next call
    // finds an integer and gives "6".
    if (!current) return std::string(inValue) + _paramValue;
    // A counter at the edge of the range stays there rather than wrapping to the other sign.
    int64_t sum = int64_t(*current) + int64_t(engine::ParseInt(_paramValue).value_or(0));
    // Two ints fit in 64 bits, so the sum is exact before the clamp: 2147483647 plus 5 gives
    // 2147483647.
    sum = std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    return engine::FormatInt(sum);
}

ServerPlayerActionParameter ActionParameter::Serialize() const {
    return {_paramName, _paramValue, static_cast<int>(_paramType)};
}

void ActionParameter::Deserialize(const ServerPlayerActionParameter& json, const SerializerParams& /*prms*/) {
    _paramName = json.ParamName;
    _paramValue = json.ParamValue;
    // An unknown type number is kept as it is: it behaves as Set and is written back unchanged.
    _paramType = static_cast<ActionParameterType>(json.ParamType);
}

void ActionParameter::Reflect(engine::Fields& f) {
    f("_paramName", _paramName);
    f("_paramValue", _paramValue);
    f("_paramType", _paramType);
}

ServerPlayerActionParameters ActionParameters::Serialize() const {
    ServerPlayerActionParameters record;
    record.ForCompleteOrder.reserve(_forCompleteOrder.size());
    for (const ActionParameter& p : _forCompleteOrder) record.ForCompleteOrder.push_back(p.Serialize());
    return record;
}

void ActionParameters::Deserialize(const ServerPlayerActionParameters& json, const SerializerParams& prms) {
    // Built aside and moved in at the end, so the loaded list replaces the old one whole, in the
    // record's order.
    std::vector<ActionParameter> read(json.ForCompleteOrder.size());
    for (size_t i = 0; i < read.size(); ++i) read[i].Deserialize(json.ForCompleteOrder[i], prms);
    _forCompleteOrder = std::move(read);
}

} // namespace game
