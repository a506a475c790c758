/*
 * Holds the player's state in memory and converts it to and from the ServerPlayer record. Inject
 * has to run first: it supplies the repository that Load and Save need and the design data that
 * Deserialize hands to the nested parts. Load awaits the repository and passes a good record to
 * Deserialize, while Save sends it a snapshot from Serialize. Deserialize rebuilds the owned
 * lists, so pointers taken from the list getters before a load must not be used after it.
 * SetCommonParams copies part of the same state into analytics parameters.
 */
#include "data/saves/PlayerData.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "core/DateTimeHelper.h"
#include "core/GameContextRoot.h"
#include "core/SystemInfoHelper.h"
#include "core/screen/FPSController.h"
#include "data/analytics/AnalyticsSetuper.h"
#include "data/items/IGameData.h"
#include "data/items/ItemInventory.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Scene.h"

namespace game {
namespace {

// Wraps a result that is already known as a task, so Save can fail early with the same return
// type. The parameter is taken by value, so the coroutine frame holds its own copy.
engine::Task<engine::Result<void>> Answered(engine::Result<void> result) { co_return result; }

} // namespace

// Each nested part exists from construction on, so Serialize and Deserialize dereference them
// without null checks even when no profile was loaded.
PlayerData::PlayerData()
    : _inventory(std::make_unique<ItemInventory>()),
      _adventureMapsData(std::make_unique<AdventureMapData>()),
      _offersData(std::make_unique<game::OffersData>()),
      _shopData(std::make_unique<game::ShopData>()),
      _castleData(std::make_unique<game::CastleData>()),
      _vanData(std::make_unique<game::VanData>()),
      _pvpData(std::make_unique<game::PvPData>()) {}

PlayerData::~PlayerData() = default;

void PlayerData::Inject() {
    const engine::Container& services = GameContextRoot::Services();
    localRepo = services.Resolve<IRepository<ServerPlayer>>();
    _gameData = services.Resolve<IGameData>();
}

// The pointers are borrowed, in list order. The characters are owned here alone, and the next
// Deserialize destroys them.
std::vector<CharacterData*> PlayerData::Characters() const {
    std::vector<CharacterData*> list;
    list.reserve(_characters.size());
    for (const auto& c : _characters) list.push_back(c.get());
    return list;
}

// Storages are held by shared pointers, but the raw pointers returned here do not keep them alive.
std::vector<StorageData*> PlayerData::Storages() const {
    std::vector<StorageData*> list;
    list.reserve(_storages.size());
    for (const auto& s : _storages) list.push_back(s.get());
    return list;
}

std::vector<BuildingData*> PlayerData::Buildings() const {
    std::vector<BuildingData*> list;
    list.reserve(_buildings.size());
    for (const auto& b : _buildings) list.push_back(b.get());
    return list;
}

std::vector<CustomObjectData*> PlayerData::CustomObjects() const {
    std::vector<CustomObjectData*> list;
    list.reserve(_customObjects.size());
    for (const auto& c : _customObjects) list.push_back(c.get());
    return list;
}

std::vector<CharacterData*> PlayerData::GetCharacterHasEquipment(EquipmentType equipmentType) const {
    // Nothing means no filter: the whole list comes back, not the characters with an empty slot.
    if (equipmentType == EquipmentType::Nothing) return Characters();
    std::vector<CharacterData*> list;
    for (const auto& c : _characters) {
        if (c->Equipment().GetEquipment(equipmentType)) list.push_back(c.get());
    }
    return list;
}

std::vector<int> PlayerData::GetCreatedToolsCounts() const {
    // The list is filled on first use, even from const code such as Serialize. Only an empty list
    // is replaced by zeros; one that a profile supplied is returned as it is.
    if (_createdToolsCounts.empty()) _createdToolsCounts.assign(kCreatedToolsCountsLength, 0);
    return _createdToolsCounts;
}

// Built anew for each Deserialize, so it carries the design data that Inject resolved.
SerializerParams PlayerData::ReadContext() const {
    SerializerParams prms;
    // The design data is the item table and the table of the other profiles too.
    prms.gameData = _gameData.Get();
    prms.itemProfiles = prms.gameData;
    prms.recordProfiles = prms.gameData;
    return prms;
}

// --- the file ----------------------------------------------------------------------------------

engine::Task<engine::Result<void>> PlayerData::Load() {
    if (!localRepo) {
        engine::Log::Error("Cannot load the profile: there is no profile repository");
        co_return engine::Result<void>::Fail("There is no profile repository");
    }
    RepositoryLoadResult<ServerPlayer> loaded = co_await localRepo->Load(_playerId);
    // The empty params have no effect, because Deserialize ignores that argument and builds its
    // own context with ReadContext.
    if (loaded.success && loaded.record) Deserialize(*loaded.record, SerializerParams{});
    // Success without a record still counts as a failed load, since nothing was deserialized.
    const bool success = loaded.success && loaded.record.has_value();
    // This is set after any failed load, not just for a missing file. The returned error is what
    // lets the caller tell the cases apart.
    _isFirstStart = !success;
    if (success) co_return engine::Result<void>::Ok();
    co_return engine::Result<void>::Fail(loaded.error);
}

// This is a plain function, not a coroutine, so Serialize runs during the call itself. Changes
// made to the player while the task waits are not part of that save.
engine::Task<engine::Result<void>> PlayerData::Save() {
    // A level of 0 or less means no profile is held yet. Writing one would replace a good file
    // with a record that LocalRepository refuses to read back.
    if (_level.Value() <= 0) return Answered(engine::Result<void>::Fail(std::string(kProfileIsEmpty)));
    if (!localRepo) {
        engine::Log::Error("Cannot save the profile: there is no profile repository");
        return Answered(engine::Result<void>::Fail("There is no profile repository"));
    }
    // The repository takes the snapshot now; the task only waits for its answer.
    return localRepo->Save(Serialize());
}

// --- save record -------------------------------------------------------------------------------

ServerPlayer PlayerData::Serialize() const {
    ServerPlayer record;
    record.PlayerId = _playerId;
    record.PlayerName = _playerName.Value();
    record.ClientVersion = engine::Application::version();
    // The moment of this snapshot; Deserialize restores it as lastSavedTime.
    record.ClientTime = DateTimeHelper::GetNowSeconds();
    record.Level = _level.Value();
    record.HardCoins = _coins.Value();
    record.Experience = _experience.Value();
    record.GameScenarioStep = _gameScenarioStep.Value();
    // A quest of -1 (none started yet) is written as 0.
    record.EpisodeQuest = {std::max(0, _episodeQuest.Value().first), std::max(0, _episodeQuest.Value().second)};
    record.RemoveResourceIds = _removedResourceIds;
    record.OrderSlots = _orderSlots.Value();
    record.Inventory = _inventory->Serialize();
    record.Characters.reserve(_characters.size());
    for (const auto& c : _characters) record.Characters.push_back(c->Serialize());
    record.Storages.reserve(_storages.size());
    for (const auto& s : _storages) record.Storages.push_back(s->Serialize());
    record.Buildings.reserve(_buildings.size());
    for (const auto& b : _buildings) record.Buildings.push_back(b->Serialize());
    record.CustomObjects.reserve(_customObjects.size());
    for (const auto& c : _customObjects) record.CustomObjects.push_back(c->Serialize());
    record.Parameters.reserve(_dictParams.size());
    // The parameters are written in the order they are held, so loading and saving again keeps
    // their order.
    for (const auto& [name, value] : _dictParams) record.Parameters.push_back({name, value});
    record.BattlesCount = _battlesCount;
    record.CompletedOrdersCount = _completedOrdersCount;
    record.AdventureMap = _adventureMapsData->Serialize();
    record.OffersInfo = _offersData->Serialize();
    record.ShopInfo = _shopData->Serialize();
    record.CastleInfo = _castleData->Serialize();
    record.VanInfo = _vanData->Serialize();
    record.PvPInfo = _pvpData->Serialize();
    // Going through the getter means a player with no counts yet is saved with a full list of
    // zeros rather than an empty one.
    record.CreatedToolsCounts = GetCreatedToolsCounts();
    return record;
}

// Replaces the current state with the record's. Lists are cleared before they are refilled, so
// loading twice does not duplicate entries.
void PlayerData::Deserialize(const ServerPlayer& json, const SerializerParams& /*prms*/) {
    const SerializerParams context = ReadContext();

    _playerId = json.PlayerId;
    _playerName.SetValue(json.PlayerName);
    lastSavedTime = json.ClientTime;
    _level.SetValue(json.Level);
    _coins.SetValue(json.HardCoins);
    _experience.SetValue(json.Experience);
    _orderSlots.SetValue(json.OrderSlots);
    _gameScenarioStep.SetValue(json.GameScenarioStep);
    // A file cut to fewer entries reads the missing ones as 0.
    const int episode = json.EpisodeQuest.size() > 0 ? json.EpisodeQuest[0] : 0;
    // Each entry has its own length check: [3] gives episode 3 and quest 0, and an empty list
    // gives 0 and 0. Entries after the second are ignored.
    const int quest = json.EpisodeQuest.size() > 1 ? json.EpisodeQuest[1] : 0;
    if (json.EpisodeQuest.size() < 2) {
        engine::Log::Warning("The profile's EpisodeQuest has " + std::to_string(json.EpisodeQuest.size()) +
                             " entries; the missing ones read as 0");
    }
    _episodeQuest.SetValue({episode, quest});

    _removedResourceIds = json.RemoveResourceIds;
    // This destroys the characters of the previous state, so no pointer from Characters() or
    // GetCharacterHasEquipment() is valid past this line.
    _characters.clear();
    for (const ServerPlayerCharacter& record : json.Characters) {
        _characters.push_back(std::make_unique<CharacterData>());
        _characters.back()->Deserialize(record, context);
    }
    _storages.clear();
    for (const ServerPlayerBuilding& record : json.Storages) {
        _storages.push_back(std::make_shared<StorageData>());
        _storages.back()->Deserialize(record, context);
    }
    _buildings.clear();
    for (const ServerPlayerBuilding& record : json.Buildings) {
        _buildings.push_back(std::make_shared<BuildingData>());
        _buildings.back()->Deserialize(record, context);
    }
    _customObjects.clear();
    for (const ServerPlayerCustomObject& record : json.CustomObjects) {
        _customObjects.push_back(std::make_unique<CustomObjectData>());
        _customObjects.back()->Deserialize(record, context);
    }

    // A name is held once: a repeated one keeps its first place and takes the later value.
    _dictParams.clear();
    for (const ServerPlayerParameter& parameter : json.Parameters) {
        // For example, a=1, b=2, a=3 ends as a=3, b=2. The search is linear, over the names
        // accepted so far.
        auto same = std::find_if(_dictParams.begin(), _dictParams.end(),
                                 [&](const auto& entry) { return entry.first == parameter.Name; });
        if (same != _dictParams.end()) {
            engine::Log::Warning("The profile names the parameter '" + parameter.Name + "' twice; the later value is kept");
            same->second = parameter.Value;
        } else {
            _dictParams.emplace_back(parameter.Name, parameter.Value);
        }
    }

    // A fresh inventory: reading onto the old one would add the saved items to what it held.
    auto inventory = std::make_unique<ItemInventory>();
    inventory->Deserialize(json.Inventory, context);
    // The new inventory takes over only once it has been read in full. The old one is destroyed
    // here, and references to it end with it.
    _inventory = std::move(inventory);

    _battlesCount = json.BattlesCount;
    _completedOrdersCount = json.CompletedOrdersCount;
    // A file always holds the map's visit list (an empty one when the map saw no visit), so the
    // map state is always read.
    _adventureMapsData->Deserialize(json.AdventureMap, context);
    // The offers and the shop read no design data.
    _offersData->Deserialize(json.OffersInfo, SerializerParams{});
    _shopData->Deserialize(json.ShopInfo, SerializerParams{});
    _castleData->Deserialize(json.CastleInfo, context);
    _vanData->Deserialize(json.VanInfo, context);
    // PvP state also starts from a new object, so nothing of the earlier state carries over. The
    // map, offers, shop, castle and van parts are read into the objects they already have.
    _pvpData = std::make_unique<game::PvPData>();
    _pvpData->Deserialize(json.PvPInfo, context);
    // An empty list is fine here: GetCreatedToolsCounts fills it with zeros when it is next asked
    // for.
    _createdToolsCounts = json.CreatedToolsCounts;
}

// --- analytics ---------------------------------------------------------------------------------

std::string PlayerData::FormatClientTimestamp(int month, int day, int year, int hour, int minute, int second,
                                              int millisecond) {
    // The month comes first: 3, 9, 2024, 14, 5, 6, 250 gives "03-09-2024 14:05:06.250".
    char text[64];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d %02d:%02d:%02d.%02d", month, day, year, hour, minute, second,
                  millisecond);
    return text;
}

void PlayerData::SetCommonParams(CommonParameters& commonParameters) {
    // Zero means this object has no session number yet. The first call takes the stored number
    // plus one and stores it, so 4 becomes 5, and later calls reuse it. With nothing stored, as
    // after a profile reset clears the settings, counting starts at 1.
    if (_sessionId == 0) {
        _sessionId = engine::Prefs::GetInt(SESSION_ID_TOKEN, 0) + 1;
        engine::Prefs::SetInt(SESSION_ID_TOKEN, _sessionId);
    }

    // The clock gives milliseconds, split below into whole seconds for the calendar and a
    // remainder: 61250 is 61 seconds and 250 ms.
    const int64_t nowMs = engine::Engine::Current().clock().NowUnixMs();
    const std::time_t seconds = static_cast<std::time_t>(nowMs / 1000);
    std::tm local{};
    // Converts to the device's local time zone, writing into our own struct rather than the shared
    // buffer that localtime uses.
    localtime_r(&seconds, &local);
    // tm_mon counts from 0 and tm_year from 1900, hence the two additions.
    commonParameters.ClientTimestamp =
        FormatClientTimestamp(local.tm_mon + 1, local.tm_mday, local.tm_year + 1900, local.tm_hour, local.tm_min,
                              local.tm_sec, static_cast<int>(nowMs % 1000));

    commonParameters.PlayerId = _playerId;
    commonParameters.SessionId = _sessionId;
    commonParameters.ClientVersion = engine::Application::version();
    commonParameters.Platform = SystemInfoHelper::GetMyPlatform();
    commonParameters.InternetMode = SystemInfoHelper::GetInternetMode();
    // Episodes and quests are held from 0 but reported from 1, so a quest of -1 (none started) is
    // reported as 0.
    commonParameters.EpisodeId = _episodeQuest.Value().first + 1;
    commonParameters.QuestId = _episodeQuest.Value().second + 1;
    commonParameters.AttributionStatus = AnalyticsSetuper::AttributionStatus();
    // The meter is looked up once and then reused, with a new search only while the reference is
    // empty. If none is found, the FPS fields keep the values the caller passed in.
    if (!fpsController) fpsController = engine::Engine::Current().scene().FindFirst<FPSController>(true);
    if (const FPSController* meter = fpsController.Get()) {
        commonParameters.FPSMin = meter->FPSMin();
        commonParameters.FPSMax = meter->FPSMax();
        commonParameters.FPSAverage = meter->FPSMiddle();
    }
}

} // namespace game
