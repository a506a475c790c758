/*
 * Simulates a ranking table: rows are made by playing random battles from rating 0, move on by
 * whole hours of clock time, and travel to and from JSON text. DoBattle is where a battle changes
 * a rating, both for new rows and for the hourly catch-up. RecalcProgressForAll plays whatever
 * rows are present, so it has to run before CreateNewItemMe adds the player's, and ResortNow comes
 * last, because no other method sorts. The pool of unused names is shared by all tables in the
 * process.
 */
#include "data/saves/PvPRatingsData.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "core/DateTimeHelper.h"
#include "data/items/IGameData.h"
#include "data/records/GDM_PvP.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/PvPData.h"
#include "engine/core/Random.h"

namespace game {

namespace {

engine::Random& RatingsRandom() { return engine::Random::Shared(); }

// The result is a view into `text` and lives no longer than it; blank input gives an empty view.
std::string_view TrimSpace(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

} // namespace

// --- rows ----------------------------------------------------------------------------------------

void PvPRatingsDataItem::DoBattle(float winPercent, const IGameData& gd) {
    const int r = RatingsRandom().Range(0, 1000);
    // Taken from the rating before the battle, and the same amount is won or lost. With winPercent
    // 0.7 the threshold is 700, so a draw of 700 or less wins.
    const int delta = PvPData::GetDeltaRating(_battleRating, gd);
    if (winPercent * 1000.f >= static_cast<float>(r)) _battleRating += delta;
    else _battleRating -= delta;
    if (_battleRating < 0) _battleRating = 0;
}

void PvPRatingsDataItem::SimulateFakeBattleIfNeed(const IGameData& gd) {
    if (RatingsRandom().Range(0, 1000) < 200) DoBattle(0.7f, gd);
}

std::vector<std::string> PvPRatingsDataItem::ParseFakeNames(std::string_view namesList) {
    std::vector<std::string> names;
    size_t start = 0;
    // `<=` lets a last line without a newline through; a final newline merely adds an empty line,
    // which is skipped. "7\tAnna\r\nBob" gives "Anna" and "Bob": the tab cut leaves "Anna\r" and
    // the trim drops the "\r".
    while (start <= namesList.size()) {
        size_t end = namesList.find('\n', start);
        if (end == std::string_view::npos) end = namesList.size();
        std::string_view line = namesList.substr(start, end - start);
        const size_t tab = line.rfind('\t');
        if (tab != std::string_view::npos) line = line.substr(tab + 1);
        line = TrimSpace(line);
        if (!line.empty()) names.emplace_back(line);
        start = end + 1;
    }
    return names;
}

std::vector<std::string>& PvPRatingsDataItem::FakeNames() {
    static std::vector<std::string> names;
    return names;
}

bool& PvPRatingsDataItem::FakeNamesFilled() {
    static bool filled = false;
    return filled;
}

void PvPRatingsDataItem::Deserialize(const PvPRatingsItemJson& json, const SerializerParams& /*prms*/) {
    _me = false;
    _playerName = json.Name;
    _battleRating = std::max(0, json.BattleRating);
    _battlesCount = json.CountBattles;
}

// --- the table -----------------------------------------------------------------------------------

PvPRatingsData::PvPRatingsData() : _lastUpdateTime(DateTimeHelper::GetNowSeconds()) {}

bool PvPRatingsData::CreateNewItem(int battlesCount, const IPlayerData& /*pd*/, const IGameData& gd) {
    PvPRatingsDataItem item;
    item._battlesCount = battlesCount;
    item._battleRating = 0;
    for (int i = 0; i < battlesCount; ++i) item.DoBattle(0.8f, gd);

    std::vector<std::string>& pool = PvPRatingsDataItem::FakeNames();
    if (!PvPRatingsDataItem::FakeNamesFilled()) {
        // Set before the load, so a missing or unreadable list is not tried again and rows fall
        // back to numbered names.
        PvPRatingsDataItem::FakeNamesFilled() = true;
        const GDM_PvP* settings = gd.GetModule<GDM_PvP>();
        const std::optional<std::string> text = settings ? settings->FakeNamesList.Load() : std::nullopt;
        if (text) pool = PvPRatingsDataItem::ParseFakeNames(*text);
    }
    const int r = RatingsRandom().Range(0, 1000);
    if (r > 200 && !pool.empty()) {
        const auto index = static_cast<size_t>(RatingsRandom().Range(0, static_cast<int>(pool.size())));
        item._playerName = pool[index];
        // Taking the name out keeps a later row from drawing the same entry.
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
    } else {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%06d", RatingsRandom().Range(100000, 999999));
        item._playerName = std::string("Player") + digits;
    }
    if (item._battleRating <= 0) return false;
    item._addedOrder = static_cast<int>(_items.size());
    _items.push_back(std::move(item));
    return true;
}

void PvPRatingsData::CreateNewItemMe(const IPlayerData& pd) {
    PvPRatingsDataItem item;
    item._me = true;
    item._playerName = pd.PlayerName().Value() + " (You)";
    // A copy of the rating at this moment; later changes in the profile do not reach the row.
    item._battleRating = pd.PvPData().BattleRating();
    item._battlesCount = 0;
    item._addedOrder = static_cast<int>(_items.size());
    _items.push_back(std::move(item));
}

bool PvPRatingsData::RecalcProgressForAll(const IGameData& gd) {
    const int hours = (DateTimeHelper::GetNowSeconds() - _lastUpdateTime) / UPDATE_RATINGS_TABLE_INTERVAL_IN_SECONDS;
    if (hours == 0) return false;
    // Moves by whole hours so the remainder counts next time: after 9000 seconds, 2 hours are
    // played and 1800 seconds carry over. All hours are added before the cap, so 100 hours away
    // play 24 and drop 76.
    _lastUpdateTime += hours * UPDATE_RATINGS_TABLE_INTERVAL_IN_SECONDS;
    // The clock went back by an hour or more: the stamp has followed it, but nothing is played.
    if (hours < 0) return false;
    // A long absence (or a clock set far ahead) would otherwise replay every hour at once.
    const int played = std::min(hours, kMaxReplayedHours);
    for (int h = 0; h < played; ++h) {
        for (PvPRatingsDataItem& item : _items) item.SimulateFakeBattleIfNeed(gd);
    }
    return true;
}

void PvPRatingsData::ResortNow() {
    // std::sort does not keep equal elements in order, so the distinct _addedOrder values settle
    // ties: of two rows at 50 with orders 3 and 7, the second leads.
    std::sort(_items.begin(), _items.end(), [](const PvPRatingsDataItem& a, const PvPRatingsDataItem& b) {
        if (a._battleRating != b._battleRating) return a._battleRating > b._battleRating;
        return a._addedOrder > b._addedOrder;
    });
}

PvPRatingsDataJson PvPRatingsData::Serialize() const {
    PvPRatingsDataJson json;
    json.LastUpdateTime = _lastUpdateTime;
    for (const PvPRatingsDataItem& item : _items) {
        if (!item.Me()) json.Items.push_back(item.Serialize());
    }
    return json;
}

void PvPRatingsData::Deserialize(const PvPRatingsDataJson& json, const SerializerParams& prms) {
    // 0 counts as no stored time; starting from now avoids owing all the hours since 0.
    _lastUpdateTime = json.LastUpdateTime == 0 ? DateTimeHelper::GetNowSeconds() : json.LastUpdateTime;
    _items.clear();
    for (const PvPRatingsItemJson& row : json.Items) {
        PvPRatingsDataItem item;
        item.Deserialize(row, prms);
        item._addedOrder = static_cast<int>(_items.size());
        _items.push_back(std::move(item));
    }
}

std::string PvPRatingsData::ToJsonText() const {
    const PvPRatingsDataJson json = Serialize();
    nlohmann::ordered_json out;
    out["LastUpdateTime"] = json.LastUpdateTime;
    // Keeps the key present for an empty table, which FromJsonText would otherwise refuse.
    out["Items"] = nlohmann::ordered_json::array();
    for (const PvPRatingsItemJson& row : json.Items) {
        nlohmann::ordered_json item;
        item["CountBattles"] = row.CountBattles;
        item["Name"] = row.Name;
        item["BattleRating"] = row.BattleRating;
        out["Items"].push_back(std::move(item));
    }
    // dump throws on text that is not valid UTF-8, so names must be.
    return out.dump();
}

bool PvPRatingsData::FromJsonText(const std::string& text) {
    const nlohmann::json in = nlohmann::json::parse(text, nullptr, false);
    if (in.is_discarded() || !in.is_object()) return false;
    const auto time = in.find("LastUpdateTime");
    const auto items = in.find("Items");
    if (time == in.end() || !time->is_number_integer() || items == in.end() || !items->is_array()) return false;
    // Rows gather here first, so one bad row refuses the whole text and leaves the current table
    // untouched.
    PvPRatingsDataJson json;
    json.LastUpdateTime = time->get<int>();
    for (const nlohmann::json& row : *items) {
        if (!row.is_object()) return false;
        const auto count = row.find("CountBattles");
        const auto name = row.find("Name");
        const auto rating = row.find("BattleRating");
        if (count == row.end() || !count->is_number_integer() || name == row.end() || !name->is_string() ||
            rating == row.end() || !rating->is_number_integer()) {
            return false;
        }
        json.Items.push_back({count->get<int>(), name->get<std::string>(), rating->get<int>()});
    }
    Deserialize(json, SerializerParams{});
    return true;
}

} // namespace game
