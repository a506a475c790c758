#pragma once
#include <string_view>

namespace game {

class BuildingProfile;
class CharacterProfile;
struct CastleDataProfile;
struct ShopDataProfile;

// The design data as the profile's records read it: the profiles their saved ids name, and the
// castle and shop tables. The game data service answers it with its own lookups of the same
// names (as it answers IItemProfiles); tests give small tables.
class IRecordProfiles {
public:
    virtual ~IRecordProfiles() = default;

    // lookups by saved id (exact text); null when the tables hold none
    virtual const CharacterProfile* GetCharacter(std::string_view id) const = 0;
    virtual const BuildingProfile* GetBuilding(std::string_view id) const = 0;

    // tables
    virtual const game::CastleDataProfile& CastleDataProfile() const = 0;
    virtual const game::ShopDataProfile& ShopDataProfile() const = 0;
};

} // namespace game
