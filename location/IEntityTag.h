#pragma once
#include <string>

namespace game {

// The tag by which hints and scenario steps find a camp object.
class IEntityTag {
public:
    virtual ~IEntityTag() = default;
    virtual const std::string& EntityTag() const = 0;
};

} // namespace game
