/*
 * Brings a loaded profile record back within the limits of play before the game uses it.
 * RepairProfileRecord walks the record section by section and hands each value to a Mender, which
 * changes it in place, logs the key and counts the mend. In each list repeated ids are dropped
 * first and the remaining records are checked after that. Values already within their limits are
 * left exactly as they were read, so a sound profile yields 0 mends.
 */
#include "data/saves/ProfileRepair.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "data/saves/RecordText.h"
#include "engine/platform/Log.h"
#include "engine/text/Numbers.h"

namespace game {
namespace {

// The wear of tools and the portions of food: what is left, never below nothing.
constexpr std::string_view kUsingValue = "using_value";

class Mender {
public:
    int mends = 0;

    // Every change to the record must be reported here, since the count is what tells the caller
    // that the profile differs from its file.
    void Mended(const std::string& key, const std::string& what) {
        ++mends;
        engine::Log::Warning("Profile: " + key + " " + what);
    }

    // Keeps the first record of each id; records without an id are left alone.
    template <class R, class Id> void FirstOfEachId(std::vector<R>& records, const std::string& key, Id id) {
        // The set is captured by reference, so copies of the predicate made inside remove_if share
        // it. The ids a, b, a and an empty one leave a, b and the empty one, with one mend
        // counted.
        std::set<std::string> seen;
        auto repeated = [&](const R& record) {
            const std::string& value = id(record);
            if (value.empty() || seen.insert(value).second) return false;
            Mended(key, "holds the id '" + value + "' more than once; the first record is kept");
            return true;
        };
        records.erase(std::remove_if(records.begin(), records.end(), repeated), records.end());
    }

    void AtLeast(int& value, int low, const std::string& key) {
        if (value >= low) return;
        Mended(key, "is " + std::to_string(value) + "; it reads as " + std::to_string(low));
        value = low;
    }

    // The low bound goes first; as low does not exceed high, a value is mended at most once. With
    // the bounds 1 and 1000, a level of 0 becomes 1 and one of 5000 becomes 1000.
    void Within(int& value, int low, int high, const std::string& key) {
        AtLeast(value, low, key);
        if (value <= high) return;
        Mended(key, "is " + std::to_string(value) + ", beyond what the game grants; it reads as " + std::to_string(high));
        value = high;
    }

    void Position(std::string& text, const std::string& key) {
        // An empty text means no position was stored; it must stay empty rather than become the
        // origin.
        if (text.empty()) return;
        engine::Vector3 v = RecordTextToVector(text);
        bool outside = false;
        for (float* c : {&v.x, &v.y, &v.z}) {
            // The test asks for "inside" so that NaN, for which every comparison is false, goes on
            // to be mended. NaN becomes 0, and an infinity or a value like 12000 becomes 10000
            // with its sign kept.
            if (std::abs(*c) <= ProfileLimits::kWorldExtent) continue;   // NaN fails this too
            outside = true;
            *c = std::isnan(*c) ? 0.f : std::clamp(*c, -ProfileLimits::kWorldExtent, ProfileLimits::kWorldExtent);
        }
        // The text is rewritten only after a mend; otherwise a good position could change merely
        // by being parsed and formatted again.
        if (!outside) return;
        // The text comes from the file and may be of any length, so the log takes at most 64
        // characters of it.
        Mended(key, "'" + text.substr(0, 64) + "' lies outside the world; it is brought to its edge");
        text = VectorToRecordText(v);
    }

    void Item(ServerPlayerItem& item, const std::string& key) {
        for (ServerPlayerParameter& p : item.Parameters) {
            if (p.Name != kUsingValue) continue;
            std::optional<float> value = engine::ParseFloat(p.Value);
            // A value that does not parse as a number is left as it stands; only a readable
            // negative one is set to 0.
            if (value && *value < 0.f) {
                Mended(key + "." + p.Name, "is " + p.Value + "; it reads as 0");
                p.Value = engine::FormatFloat(0.f);
            }
        }
    }
};

} // namespace

int RepairProfileRecord(ServerPlayer& player) {
    Mender m;
    m.Within(player.Level, 1, ProfileLimits::kMaxLevel, "Level");
    m.AtLeast(player.HardCoins, 0, "HardCoins");
    m.AtLeast(player.Experience, 0, "Experience");
    m.Within(player.OrderSlots, 1, ProfileLimits::kMaxOrderSlots, "OrderSlots");

    auto uniqId = [](const ServerPlayerItem& item) -> const std::string& { return item.UniqId; };
    // Must run before the loop below: the indices in the logged keys then refer to the list as it
    // is after the repeats are gone.
    m.FirstOfEachId(player.Inventory.Items, "Inventory.Items", uniqId);
    for (size_t i = 0; i < player.Inventory.Items.size(); ++i) {
        m.Item(player.Inventory.Items[i], "Inventory.Items[" + std::to_string(i) + "]");
    }
    for (size_t i = 0; i < player.Inventory.Storages.size(); ++i) {
        m.Within(player.Inventory.Storages[i].OpenSlots, 0, ProfileLimits::kMaxOpenSlots,
                 "Inventory.Storages[" + std::to_string(i) + "].OpenSlots");
    }

    m.FirstOfEachId(player.Characters, "Characters", [](const ServerPlayerCharacter& c) -> const std::string& { return c.Id; });
    for (size_t i = 0; i < player.Characters.size(); ++i) {
        ServerPlayerCharacter& c = player.Characters[i];
        const std::string key = "Characters[" + std::to_string(i) + "]";
        m.Position(c.Pos, key + ".Pos");
        // Each call starts with an empty set, so ids are compared within this one character's
        // equipment and not across characters.
        m.FirstOfEachId(c.Equipments, key + ".Equipments", uniqId);
        for (size_t e = 0; e < c.Equipments.size(); ++e) m.Item(c.Equipments[e], key + ".Equipments[" + std::to_string(e) + "]");
    }

    auto buildingId = [](const ServerPlayerBuilding& b) -> const std::string& { return b.Id; };
    // Buildings and storages are kept in two lists of the same record type, so one pass serves
    // both; an id is looked for only within its own list.
    for (auto* list : {&player.Buildings, &player.Storages}) {
        const std::string name = list == &player.Buildings ? "Buildings" : "Storages";
        m.FirstOfEachId(*list, name, buildingId);
        for (size_t i = 0; i < list->size(); ++i) m.Position((*list)[i].Pos, name + "[" + std::to_string(i) + "].Pos");
    }

    m.FirstOfEachId(player.Orders, "Orders", [](const ServerPlayerOrder2& o) -> const std::string& { return o.Id; });
    for (size_t i = 0; i < player.Orders.size(); ++i) {
        for (auto* actor : {&player.Orders[i].Actor, &player.Orders[i].PrevActor}) {
            if (*actor) m.Position((*actor)->Pos, "Orders[" + std::to_string(i) + "].Actor.Pos");
        }
    }
    m.Position(player.AdventureMap.PlayerPos, "AdventureMap.PlayerPos");
    return m.mends;
}

} // namespace game
