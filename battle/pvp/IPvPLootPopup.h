#pragma once
#include <memory>
#include <string_view>
#include <vector>

namespace game {

class PvPStealItemsByChar;

// The loot popup as the raid reads it when the popup closes: what each character that fought
// chose to carry home.
class IPvPLootPopup {
public:
    static constexpr std::string_view kPath = "UI/Popups/PvP/PvPStealFromOpponentStorage";

    virtual ~IPvPLootPopup() = default;
    virtual std::vector<std::shared_ptr<PvPStealItemsByChar>> TakeItemsByChar() const = 0;
};

} // namespace game
