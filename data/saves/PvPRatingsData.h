#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "data/saves/ISerializer.h"

namespace game {

class IGameData;
class IPlayerData;

// The stored form of one made-up row (the key-value setting's JSON keys).
struct PvPRatingsItemJson {
    int CountBattles = 0;
    std::string Name;
    int BattleRating = 0;
};

struct PvPRatingsDataJson {
    int LastUpdateTime = 0;
    std::vector<PvPRatingsItemJson> Items;
};

// One row of the ratings table: a made-up player, or the player's own row.
class PvPRatingsDataItem : public ISerializer<PvPRatingsItemJson> {
public:
    bool Me() const { return _me; }
    int BattlesCount() const { return _battlesCount; }
    int BattleRating() const { return _battleRating; }
    const std::string& PlayerName() const { return _playerName; }

    // One simulated battle with the player's rating formula.
    void DoBattle(float winPercent, const IGameData& gd);
    // One chance in five of a simulated battle.
    void SimulateFakeBattleIfNeed(const IGameData& gd);
    // The names of a names list: the last tab-separated field of each line, trimmed; empty ones
    // skipped.
    static std::vector<std::string> ParseFakeNames(std::string_view namesList);
    // The names not yet given to a row in this run (filled once, on the first need).
    static std::vector<std::string>& FakeNames();
    static bool& FakeNamesFilled();

    PvPRatingsItemJson Serialize() const override { return {_battlesCount, _playerName, _battleRating}; }
    void Deserialize(const PvPRatingsItemJson& json, const SerializerParams& prms) override;

private:
    friend class PvPRatingsData;

    bool _me = false;
    int _battlesCount = 0;
    int _battleRating = 0;
    std::string _playerName;
    int _addedOrder = 0;   // place in the order rows joined the table: later rows lead their ties
};

// The table of thirty made-up players and the player, kept in the key-value settings without the
// player's row; every whole hour each made-up player may fight once.
class PvPRatingsData : public ISerializer<PvPRatingsDataJson> {
public:
    static constexpr std::string_view RATINGS_TABLE_TOKEN = "ratings_top30";
    static constexpr int RATINGS_TABLE_COUNT_LINES = 30;
    static constexpr int UPDATE_RATINGS_TABLE_INTERVAL_IN_SECONDS = 3600;
    // A long absence replays at most this many hours; the rest of the time passes unplayed.
    static constexpr int kMaxReplayedHours = 24;

    PvPRatingsData();

    const std::vector<PvPRatingsDataItem>& Items() const { return _items; }
    int LastUpdateTime() const { return _lastUpdateTime; }

    // A made-up row after that many simulated battles; it joins only with a rating above 0.
    // True when it joined.
    bool CreateNewItem(int battlesCount, const IPlayerData& pd, const IGameData& gd);
    void CreateNewItemMe(const IPlayerData& pd);
    // Plays the whole hours since the last update; true when at least one was played.
    bool RecalcProgressForAll(const IGameData& gd);
    void ResortNow();

    // The key-value setting's text, and back; false (nothing read) for text that is no table.
    std::string ToJsonText() const;
    bool FromJsonText(const std::string& text);

    PvPRatingsDataJson Serialize() const override;
    void Deserialize(const PvPRatingsDataJson& json, const SerializerParams& prms) override;

private:
    std::vector<PvPRatingsDataItem> _items;
    int _lastUpdateTime = 0;
};

} // namespace game
