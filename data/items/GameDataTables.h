#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/items/AnimalProfile.h"
#include "data/items/BuildingProfile.h"
#include "data/items/CharacterProfile.h"
#include "data/items/LevelsProfile.h"
#include "data/items/LocationGeneration2Profile.h"
#include "data/items/MobProfile.h"
#include "data/items/StorageDataProfile.h"
#include "data/records/CastleDataProfile.h"
#include "data/records/GameDataModuleBase.h"
#include "data/records/OffersProfile.h"
#include "data/records/ShopDataProfile.h"

namespace game {

class CraftRecipe;
class ItemProfile;

// Every table of the design data, owned together: the records point at each other (a price at
// its item profiles, a level row at its buildings), so they are made, kept and freed as one.
struct GameDataTables {
    GameDataTables();
    ~GameDataTables();
    GameDataTables(GameDataTables&&) noexcept;
    GameDataTables& operator=(GameDataTables&&) noexcept;

    std::vector<std::unique_ptr<GameDataModuleBase>> modules;
    std::vector<std::unique_ptr<ItemProfile>> items;
    std::vector<std::unique_ptr<CharacterProfile>> characters;
    std::vector<std::unique_ptr<MobProfile>> mobs;
    std::vector<std::unique_ptr<AnimalProfile>> animals;
    std::vector<std::unique_ptr<BuildingProfile>> buildings;
    std::vector<std::unique_ptr<CraftRecipe>> craftRecipes;
    LevelsProfile levels;
    OffersProfile offers;
    ShopDataProfile shop;
    CastleDataProfile castle;
    LocationGeneration2Profile locGen2;
    StorageDataProfile storage;
    std::vector<std::string> initialCharacterIds;
};

} // namespace game
