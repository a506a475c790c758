#pragma once
#include <string>

namespace game {

// What a floating title over a camp object shows: the object's name and its level.
class IEntityWithDynamicTitle {
public:
    virtual ~IEntityWithDynamicTitle() = default;
    virtual const std::string& DynamicTitleTextId() const = 0;
    // 0-based; the title shows level + 1.
    virtual int Level() const = 0;
};

} // namespace game
