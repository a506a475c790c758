#include "data/items/EquipmentEffect.h"

#include <cctype>

namespace game {

namespace {

// "MiningTimeDivider" -> "mining-time-divider": a new word at each capital after the first letter.
std::string KebabCase(std::string_view name) {
    std::string out;
    out.reserve(name.size() + 4);
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (std::isupper(c) && i > 0) out += '-';
        out += static_cast<char>(std::tolower(c));
    }
    return out;
}

} // namespace

std::string EquipmentEffect::NameTextId() const {
    return "text-id-item-effect-" + KebabCase(engine::EnumName(_effectType));
}

} // namespace game
