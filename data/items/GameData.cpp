/*
 * Loads the game's design tables and answers lookups over them. Load reads the tables once, then
 * the quests that refer to them, then gathers the episodes; tables set from outside count as
 * loaded. The tables own the records, the views are plain pointer lists into them, and the id maps
 * are built from the views at the first lookup, so a change of a table must end in RebuildViews.
 * The setters of single tables move the replaced records to _retired instead of destroying them,
 * so pointers handed out earlier stay usable.
 */
#include "data/items/GameData.h"

#include "data/items/CraftRecipe.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/GameDataLoader.h"
#include "data/items/ItemConstants.h"
#include "data/items/ItemProfile.h"
#include "data/items/ItemTool.h"
#include "data/orders/IOrder2.h"
#include "data/quests/EpisodeInfo.h"
#include "data/quests/QuestTableBuilder.h"
#include "data/records/BuildingData.h"
#include "data/records/CharacterData.h"
#include "data/saves/IPlayerData.h"
#include "engine/assets/Assets.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace game {

namespace {

// The experience limit of a level the table does not hold.
constexpr int kExpLimitBeyondTable = 10000;
// The build-menu level of a building the player already owns or builds, and of one no row names.
constexpr int kLevelOfBuildingAgain = 15;

template <class T>
std::vector<T*> ViewOf(const std::vector<std::unique_ptr<T>>& table) {
    std::vector<T*> view;
    view.reserve(table.size());
    for (const auto& record : table) view.push_back(record.get());
    return view;
}

template <class T>
std::vector<const T*> ConstViewOf(const std::vector<std::unique_ptr<T>>& table) {
    std::vector<const T*> view;
    view.reserve(table.size());
    for (const auto& record : table) view.push_back(record.get());
    return view;
}

// Built from the list in list order: a repeated id maps to its last record; empty entries are skipped.
template <class Map, class List>
const Map& EnsureMap(std::unique_ptr<Map>& map, const List& list) {
    // An empty list still makes a map, so the walk is not repeated until ForgetIdMaps resets the
    // pointer.
    if (!map) {
        map = std::make_unique<Map>();
        for (auto* record : list) {
            if (record) (*map)[record->Id()] = record;
        }
    }
    return *map;
}

template <class Map>
auto Lookup(const Map& map, std::string_view id) -> typename Map::mapped_type {
    auto it = map.find(id);
    return it == map.end() ? nullptr : it->second;
}

// Takes the result by value: it then lives in the coroutine's frame across the wait, where a
// reference to the caller's temporary would dangle.
engine::Task<engine::Result<void>> AnswerAfterWait(engine::Result<void> result) {
    // The start-up gives the loading screen a moment here, as it always has.
    co_await engine::Delay(100);
    co_return result;
}

} // namespace

GameData::GameData() = default;
GameData::~GameData() = default;

void GameData::Reflect(engine::Fields& f) {
    f("_dataFolder", _dataFolder);
    f("_localizationTable", _localizationTable);
}

// --- loading ----------------------------------------------------------------------------------

std::string GameData::DataFolder() const {
    return _dataFolder.empty() ? engine::JoinPath(engine::Assets::Root(), "data") : _dataFolder;
}

// Leaves all tables empty on an error, so nobody sees half-read data. Failure goes through
// SetTables too, which sets _tablesLoaded: a later Load does not read again and answers with the
// same first error.
bool GameData::LoadTables() {
    std::unordered_set<std::string> textIds;
    // Null means that text ids are not checked; a missing localisation table costs a warning, not
    // the load. Otherwise it points to the local set, which outlives both readers called below.
    const std::unordered_set<std::string>* textIdsToCheck = nullptr;
    if (!_localizationTable.empty()) {
        if (std::optional<std::string> table = engine::Assets::LoadText(_localizationTable.path)) {
            textIds = GameDataLoader::ReadTextIds(*table);
            textIdsToCheck = &textIds;
        } else {
            engine::Log::Warning("The design data's text ids are not checked: there is no localisation table '" +
                                 _localizationTable.path + "'");
        }
    }
    GameDataTables tables;
    _loadReport = GameDataLoader::LoadFolder(DataFolder(), tables, textIdsToCheck);
    if (!_loadReport.ok()) {
        engine::Log::Error("The design data in '" + DataFolder() + "' cannot be used: " +
                           std::to_string(_loadReport.errors.size()) + " error(s), the first: " + _loadReport.errors.front());
        SetTables(GameDataTables());
        return false;
    }
    SetTables(std::move(tables));
    // The quests name items, buildings and characters: they are read once those tables stand.
    if (!LoadQuestTable(textIdsToCheck)) {
        engine::Log::Error("The quest table in '" + DataFolder() + "' cannot be used: " +
                           std::to_string(_loadReport.errors.size()) + " error(s), the first: " + _loadReport.errors.front());
        SetTables(GameDataTables());
        return false;
    }
    return true;
}

// True when there is no quest file or the build added no error. The report holds no errors on
// entry, since LoadTables stops earlier otherwise, so ok() at the end speaks for the quests alone.
bool GameData::LoadQuestTable(const std::unordered_set<std::string>* textIds) {
    // Episodes of an earlier read go first, or they would stand beside the new ones. The null test
    // covers an object that is already gone.
    for (const engine::Ref<engine::GameObject>& episode : _questTableEpisodes) {
        if (engine::GameObject* object = episode.Get()) object->scene().DestroyNow(*object);
    }
    _questTableEpisodes.clear();
    const std::string path = engine::JoinPath(DataFolder(), QuestTableBuilder::kFileName);
    engine::ReadResult file = engine::ReadFile(path);
    if (file.missing()) return true;   // a story without quests
    if (!file.ok()) {
        _loadReport.Error(std::string(QuestTableBuilder::kFileName) + ": cannot be read: " + file.error);
        return false;
    }
    QuestTableBuilder::Build build = QuestTableBuilder::Get();
    if (!build) {
        _loadReport.Error(std::string(QuestTableBuilder::kFileName) + ": this build has no quest table reader");
        return false;
    }
    // The episodes are remembered even when the build reports errors, so the next read can remove
    // them.
    for (engine::GameObject* episode : build(file.bytes, QuestTableBuilder::kFileName, *this, gameObject(), _loadReport, textIds)) {
        _questTableEpisodes.emplace_back(episode);
    }
    return _loadReport.ok();
}

// Must run after the tables are read, since that can destroy episode objects and _episodes holds
// plain pointers. The order found here is the episode index that GetQuest takes.
void GameData::CollectEpisodes() {
    _episodes.clear();
    const engine::GameObject& self = gameObject();
    for (size_t i = 0; i < self.childCount(); ++i) self.GetChild(i)->GetComponentsInChildren(_episodes);
    // A second pass, so that the list is complete before the first InitInside runs.
    for (EpisodeInfo* episode : _episodes) episode->InitInside();
}

// An ordinary function, not a coroutine: the reading is finished by the time it returns, and the
// task only carries the answer past the wait. Episodes are gathered on each call, even after a
// failed read.
engine::Task<engine::Result<void>> GameData::Load() {
    if (!_tablesLoaded) LoadTables();
    CollectEpisodes();
    if (!_loadReport.ok()) {
        // Nothing may build or save a profile on tables that could not be read.
        return AnswerAfterWait(engine::Result<void>::Fail(_loadReport.errors.front()));
    }
    return AnswerAfterWait(engine::Result<void>::Ok());
}

// --- filling ----------------------------------------------------------------------------------

template <class T>
void GameData::Retire(std::vector<std::unique_ptr<T>>& table) {
    if (table.empty()) return;
    // Moving the vector moves the owning pointers, not the records, so each record keeps its
    // address and raw pointers to it stay valid.
    _retired.push_back(std::make_shared<std::vector<std::unique_ptr<T>>>(std::move(table)));
    table.clear();
}

void GameData::SetTables(GameDataTables tables) {
    if (!_tables.items.empty() || !_tables.buildings.empty() || !_tables.characters.empty()) {
        _retired.push_back(std::make_shared<GameDataTables>(std::move(_tables)));
    }
    _tables = std::move(tables);
    RebuildViews();
}

// Retire has to come before the assignment, which would otherwise destroy the old profiles. The
// other single-table setters follow the same three steps.
void GameData::SetItems(std::vector<std::unique_ptr<ItemProfile>> items) {
    Retire(_tables.items);
    _tables.items = std::move(items);
    RebuildViews();
}

void GameData::SetCharacters(std::vector<std::unique_ptr<CharacterProfile>> characters) {
    Retire(_tables.characters);
    _tables.characters = std::move(characters);
    RebuildViews();
}

void GameData::SetMobs(std::vector<std::unique_ptr<MobProfile>> mobs) {
    Retire(_tables.mobs);
    _tables.mobs = std::move(mobs);
    RebuildViews();
}

void GameData::SetBuildings(std::vector<std::unique_ptr<BuildingProfile>> buildings) {
    Retire(_tables.buildings);
    _tables.buildings = std::move(buildings);
    RebuildViews();
}

void GameData::SetCraftRecipes(std::vector<std::unique_ptr<CraftRecipe>> recipes) {
    Retire(_tables.craftRecipes);
    _tables.craftRecipes = std::move(recipes);
    RebuildViews();
}

// Must follow every change to the listed tables: until it runs, the views still point to the old
// records. The level and storage tables have no view here and are read from _tables directly.
void GameData::RebuildViews() {
    _tablesLoaded = true;   // tables given from outside are not read over by Load
    _gameItems = ViewOf(_tables.items);
    _gameCharacters = ConstViewOf(_tables.characters);
    _gameMobs = ConstViewOf(_tables.mobs);
    _gameAnimals = ConstViewOf(_tables.animals);
    _gameBuildings = ConstViewOf(_tables.buildings);
    _gameCraftRecipes = ConstViewOf(_tables.craftRecipes);
    ForgetIdMaps();
}

void GameData::ForgetIdMaps() {
    // A map built over a replaced list would hand out records nobody serves any more.
    _gameItemsDict.reset();
    _gameCharactersDict.reset();
    _gameBuildingsDict.reset();
    _gameCraftRecipesDict.reset();
    _gameMobsDict.reset();
    _gameAnimalsDict.reset();
    _equipmentByType.reset();
}

// --- lookups ----------------------------------------------------------------------------------

const ItemProfile* GameData::GetItemProfile(std::string_view id) const {
    return Lookup(EnsureMap(_gameItemsDict, _gameItems), id);
}

// Gives the first equipment profile of the type in list order, unlike the id maps, where the last
// record of an id wins.
const EquipmentItemProfile* GameData::GetItemEquipmentProfile(EquipmentType type) const {
    auto firstOfType = [&](EquipmentType wanted) -> const EquipmentItemProfile* {
        for (const ItemProfile* item : _gameItems) {
            auto* equipment = dynamic_cast<const EquipmentItemProfile*>(item);
            if (equipment && equipment->EquipmentType() == wanted) return equipment;
        }
        return nullptr;
    };
    const int slot = static_cast<int>(type);
    // Types outside the slot range have no place in the array, so they are searched for on each
    // call.
    if (slot < 0 || slot >= kEquipmentSlotCount) return firstOfType(type);
    // Every order asks this when it is made or loaded: one walk over the items answers all types.
    if (!_equipmentByType) {
        _equipmentByType = std::make_unique<std::array<const EquipmentItemProfile*, kEquipmentSlotCount>>();
        _equipmentByType->fill(nullptr);
        for (const ItemProfile* item : _gameItems) {
            // The cast gives null for a null entry as well as for another kind of item, so one
            // test skips both.
            auto* equipment = dynamic_cast<const EquipmentItemProfile*>(item);
            if (!equipment) continue;
            const int of = static_cast<int>(equipment->EquipmentType());
            // Fills a slot only while it is empty, which keeps the first profile and so agrees
            // with firstOfType.
            if (of >= 0 && of < kEquipmentSlotCount && !(*_equipmentByType)[of]) (*_equipmentByType)[of] = equipment;
        }
    }
    return (*_equipmentByType)[slot];
}

const CharacterProfile* GameData::GetCharacter(std::string_view id) const {
    return Lookup(EnsureMap(_gameCharactersDict, _gameCharacters), id);
}

const CharacterProfile* GameData::GetCharacter(int index) const {
    if (index < 0 || index >= static_cast<int>(_gameCharacters.size())) return nullptr;
    return _gameCharacters[index];
}

const BuildingProfile* GameData::GetBuilding(std::string_view id) const {
    return Lookup(EnsureMap(_gameBuildingsDict, _gameBuildings), id);
}

// Unlike the other id lookups, a miss is logged as an error, so a mere test for a recipe's
// existence would fill the log.
const CraftRecipe* GameData::GetCraftRecipe(std::string_view id) const {
    const CraftRecipe* recipe = Lookup(EnsureMap(_gameCraftRecipesDict, _gameCraftRecipes), id);
    if (!recipe) engine::Log::Error("Cannot find recipe: " + std::string(id));
    return recipe;
}

const MobProfile* GameData::GetMob(std::string_view id) const {
    return Lookup(EnsureMap(_gameMobsDict, _gameMobs), id);
}

const AnimalProfile* GameData::GetAnimal(std::string_view id) const {
    return Lookup(EnsureMap(_gameAnimalsDict, _gameAnimals), id);
}

// Both numbers count from 0: {0, 2} is the third quest of the first episode. Null until Load has
// gathered the episodes.
const QuestInfo* GameData::GetQuest(std::pair<int, int> episodeQuest) const {
    auto [episode, quest] = episodeQuest;
    if (episode < 0 || episode >= static_cast<int>(_episodes.size()) || !_episodes[episode]) return nullptr;
    const std::vector<QuestInfo*>& quests = _episodes[episode]->Quests();
    if (quest < 0 || quest >= static_cast<int>(quests.size())) return nullptr;
    return quests[quest];
}

// --- level table ------------------------------------------------------------------------------

LevelInfo GameData::GetLevelInfo(int lvl) const {
    const std::vector<LevelInfo>& rows = _tables.levels.LevelInfos();
    // Levels count from 1, rows from 0: with 20 rows, level 20 reads rows[19], while levels 0 and
    // 21 get the limit 10000.
    if (lvl >= 1 && lvl <= static_cast<int>(rows.size())) return LevelInfo(lvl, rows[lvl - 1]);
    return LevelInfo(lvl, kExpLimitBeyondTable);
}

// A copy already owned or under way settles the answer before the table is looked at: a building
// first named in rows[3] gives 4 for the first copy and 15 for the next.
int GameData::GetLevelBuildingUnlockedOn(std::string_view buildingId, std::span<const std::string> playerBuildingTypeIds,
                                         std::span<const std::string> buildingsInProcessIds) const {
    int count = 0;
    for (const std::string& typeId : playerBuildingTypeIds) count += typeId == buildingId ? 1 : 0;
    for (const std::string& profileId : buildingsInProcessIds) count += profileId == buildingId ? 1 : 0;
    if (count > 0) return kLevelOfBuildingAgain;
    const std::vector<LevelInfo>& rows = _tables.levels.LevelInfos();
    for (size_t i = 0; i < rows.size(); ++i) {
        for (const UnlockBuildingInfo& unlock : rows[i].UnlockBuildings()) {
            if (unlock.BuildingProfile() && unlock.BuildingProfile()->Id() == buildingId) return static_cast<int>(i) + 1;
        }
    }
    return kLevelOfBuildingAgain;
}

// Walks down from the player's level, so the newest unlock already reached wins: with the building
// named at levels 2 and 5, a level 4 player gets the level 2 entry and a level 6 player the level
// 5 one. A level below 1 gives nothing.
std::optional<UnlockBuildingInfo> GameData::GetBuildingUnlockedInfo(std::string_view buildingId, int playerLevel) const {
    const std::vector<LevelInfo>& rows = _tables.levels.LevelInfos();
    for (int i = playerLevel - 1; i >= 0; --i) {
        if (i >= static_cast<int>(rows.size())) continue;   // levels beyond the table hold nothing
        for (const UnlockBuildingInfo& unlock : rows[i].UnlockBuildings()) {
            if (unlock.BuildingProfile() && unlock.BuildingProfile()->Id() == buildingId) return unlock;
        }
    }
    return std::nullopt;
}

// Needs an exact match of the building level, so one that no row names gives nothing, even if a
// higher one is listed.
std::optional<int> GameData::GetPlayerLevelRequiredForBuildingLevel(std::string_view buildingId, int buildingLevel) const {
    const std::vector<LevelInfo>& rows = _tables.levels.LevelInfos();
    for (size_t i = 0; i < rows.size(); ++i) {
        for (const UnlockBuildingInfo& unlock : rows[i].UnlockBuildings()) {
            if (unlock.BuildingProfile() && unlock.BuildingProfile()->Id() == buildingId &&
                unlock.BuildingLevel() == buildingLevel) {
                return static_cast<int>(i) + 1;
            }
        }
    }
    return std::nullopt;
}

// --- rules ------------------------------------------------------------------------------------

float GameData::GetDecreaseEnergy(const IOrder2& order, IOrder2Actor& actor, const IPlayerData& pd) const {
    const CharacterData* character = nullptr;
    for (const CharacterData* c : pd.Characters()) {
        if (c && c->Id() == actor.ActorId()) {
            character = c;
            break;
        }
    }
    // Stays 1 without a fitting tool; otherwise it becomes the sum of the tool's EnergyConsumption
    // effects, so 0.5 and 0.25 give 0.75. Equipment is looked at only when the actor's id matches
    // a character of the player.
    float factor = 1.f;
    const EquipmentType required = order.RequiredEquipment();
    if (character && required != EquipmentType::Nothing) {
        ItemPtr worn = character->Equipment().GetEquipment(required);
        if (worn && dynamic_cast<const ItemTool*>(worn.get())) {
            if (auto* profile = dynamic_cast<const EquipmentItemProfile*>(worn->ItemProfile())) {
                float consumption = profile->GetEffectValue(EffectType::EnergyConsumption);
                // A sum of 0 is what a tool without such an effect gives; taking it over would
                // turn the factor from 1 to 0.
                if (consumption != 0.f) factor = consumption;
            }
        }
    }
    // The camp character applies its own dividers; without one the factor stands as it is.
    return character ? actor.GetEnergyWithConsumptionFactor(factor) : factor;
}

// The first storage building in the player's list decides; without one the storage table stays as
// it is and the answer is false.
bool GameData::UpdateItemsData(const IPlayerData& playerData) {
    for (const BuildingData* building : playerData.Buildings()) {
        if (building && building->TypeId() == Constants::BUILDING_ID_STORAGE) {
            return _tables.storage.ApplyStorageLevel(building->Level());
        }
    }
    return false;
}

} // namespace game
