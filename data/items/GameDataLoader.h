#pragma once
#include <string>
#include <string_view>
#include <unordered_set>

#include "data/items/DesignDataReader.h"

namespace game {

struct GameDataTables;

// Reads the design data from its folder (assets/data): one JSON file per table, each an object
// whose members are the table's fields. Records name each other by id; every id a record names
// must be in its table, every item's Class must be its kind's class, and every text id should be
// in the localisation table. A repeated id keeps its last record (the lookups' rule), with a
// warning.
class GameDataLoader {
public:
    // The table files, in reading order: a file names only records of the files before it (and
    // items name items).
    static constexpr std::string_view kCharactersFile = "Characters.json";
    static constexpr std::string_view kItemsFile = "Items.json";
    static constexpr std::string_view kCraftRecipesFile = "CraftRecipes.json";
    static constexpr std::string_view kBuildingsFile = "Buildings.json";
    static constexpr std::string_view kPlayerLevelsFile = "PlayerLevels.json";
    static constexpr std::string_view kStorageLevelsFile = "StorageLevels.json";
    static constexpr std::string_view kShopFile = "Shop.json";
    static constexpr std::string_view kOffersFile = "Offers.json";
    static constexpr std::string_view kCastleFile = "Castle.json";
    static constexpr std::string_view kVanFile = "Van.json";
    static constexpr std::string_view kPvPFile = "PvP.json";
    static constexpr std::string_view kMobsFile = "Mobs.json";
    static constexpr std::string_view kAnimalsFile = "Animals.json";
    static constexpr std::string_view kInitialCharactersFile = "InitialCharacters.json";
    // The generated camp location's settings; a folder without it has no generated location.
    static constexpr std::string_view kLocationGeneratorFile = "LocationGenerator.json";

    // Fills `tables` from the files of `folder`. Every problem is logged as it is found and
    // returned in the report; the load failed when the report holds an error (a file that is
    // missing or not JSON, a field of the wrong type, an unknown name or id), and the tables are
    // then not to be used. `textIds`: the localisation table's ids; null skips that check.
    static DesignDataReport LoadFolder(const std::string& folder, GameDataTables& tables,
                                       const std::unordered_set<std::string>* textIds);

    // The ids of the localisation table's rows (the second cell of each line after the header)
    // that have an English text (the third cell). CR LF and LF line ends are both read.
    static std::unordered_set<std::string> ReadTextIds(std::string_view tableText);
};

} // namespace game
