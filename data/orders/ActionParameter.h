#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "data/saves/ISerializer.h"
#include "data/saves/ServerPlayerOrder2.h"
#include "engine/reflect/Fields.h"

namespace game {
enum class ActionParameterType { Set = 0, Increment = 1 };
} // namespace game

template <>
struct engine::EnumNames<game::ActionParameterType> {
    using E = game::ActionParameterType;
    static constexpr engine::EnumEntry<E> entries[] = {{E::Set, "Set"}, {E::Increment, "Increment"}};
};

namespace game {

// One story effect of finished work: a named player parameter set to a value, or counted up.
// The name "map-tile-desc" is not a parameter: its value moves an adventure-map tile's progress.
class ActionParameter : public ISerializer<ServerPlayerActionParameter> {
public:
    ActionParameter() = default;
    ActionParameter(std::string name, std::string value, ActionParameterType type = ActionParameterType::Set)
        : _paramName(std::move(name)), _paramValue(std::move(value)), _paramType(type) {}

    const std::string& ParamName() const { return _paramName; }
    const std::string& ParamValue() const { return _paramValue; }
    ActionParameterType ParamType() const { return _paramType; }
    // Name and value; the type stays.
    void Setup(std::string name, std::string value);

    // The parameter's new value given its current one. Set: the value. Increment: the sum when
    // the current value is an integer (a value that is not one counts 0), otherwise the current
    // text followed by the value (so a parameter that does not exist yet, "", counts from there).
    std::string ProcessingValue(std::string_view inValue) const;

    ServerPlayerActionParameter Serialize() const override;
    void Deserialize(const ServerPlayerActionParameter& json, const SerializerParams& prms) override;

    void Reflect(engine::Fields& f);

private:
    std::string _paramName;
    std::string _paramValue;
    ActionParameterType _paramType = ActionParameterType::Set;
};

// The effects a world object's work has on the profile when its order completes, in order.
class ActionParameters : public ISerializer<ServerPlayerActionParameters> {
public:
    const std::vector<ActionParameter>& ForCompleteOrder() const { return _forCompleteOrder; }
    void SetupForComplete(std::vector<ActionParameter> prms) { _forCompleteOrder = std::move(prms); }

    ServerPlayerActionParameters Serialize() const override;
    void Deserialize(const ServerPlayerActionParameters& json, const SerializerParams& prms) override;

    void Reflect(engine::Fields& f) { f("_forCompleteOrder", _forCompleteOrder); }

private:
    std::vector<ActionParameter> _forCompleteOrder;
};

// A world object whose work carries action parameters (resources, custom-object states).
class IEntityActionParameters {
public:
    virtual ~IEntityActionParameters() = default;
    virtual ActionParameters* GetActionParameters() = 0;
};

} // namespace game
