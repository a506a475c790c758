/*
 * Turns the profile's saved records into values the game uses, and back where needed: order
 * records into analytics parameters, parameter lists into name-value maps, and the text of mining
 * infos into records. The functions keep no state between calls. An order's analytics start in
 * FromRecord; the order adds its target later, and SendEventOrder passes the result through
 * GetEventOrderParams. Input that cannot be used is logged and left out rather than failing the
 * whole load: a repeated parameter name or an unreadable mining info costs just that entry.
 */
#include "data/saves/ProfileHelper.h"

#include <utility>

#include "core/CommonEvent.h"
#include "data/saves/SaveJson.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"

namespace game {

OrderEventInfo OrderEventInfo::FromRecord(const ServerPlayerOrder2& record) {
    OrderEventInfo info;
    info.Id = record.Id;
    // The number is cast without a check, so a kind unknown to this build is carried along
    // unchanged; GetEventOrderParams then reports it as a number.
    info.OrderType = static_cast<Order2Type>(record.OrderType);
    if (HoldsActor(record.Actor)) info.ActorId = record.Actor->Id;
    for (const ServerPlayerItem& item : record.TakedItems) info.TakedItemIds.push_back(item.Id);
    return info;
}

// --- equipment ------------------------------------------------------------------------------------

EquipmentType ProfileHelper::GetEquipmentTypeByMiningType(MiningType miningType) {
    // A new mining type that needs a tool must get its own case here, or it falls to the default
    // and counts as needing none.
    switch (miningType) {
    case MiningType::UsingAxe: return EquipmentType::Axe;
    case MiningType::UsingScissors: return EquipmentType::Scissors;
    case MiningType::Hunting: return EquipmentType::Spear;
    case MiningType::UsingPick: return EquipmentType::Pick;
    default: return EquipmentType::Nothing;
    }
}

// --- order analytics ------------------------------------------------------------------------------

engine::AnalyticsParams ProfileHelper::GetEventOrderParams(const OrderEventInfo& order) {
    auto first = [](const std::vector<std::string>& ids) { return ids.empty() ? std::string() : ids.front(); };
    std::string object;
    switch (order.OrderType) {
    case Order2Type::Mining:
        // A live target decides alone: if its first mining info yields nothing, the object is ""
        // and the order's own taken items are not tried instead.
        object = order.TargetView ? first(order.TargetFirstMiningItemIds) : first(order.TakedItemIds);
        break;
    case Order2Type::Crafting:
        object = first(order.TakedItemIds);
        break;
    case Order2Type::Building:
    case Order2Type::UpgradeBuilding:
    case Order2Type::CustomAnimation:
    case Order2Type::VanUpgrade:
        // The target may have been destroyed while the order ran, so the reference is tested
        // before its object is asked for a name.
        if (order.TargetView) object = order.TargetView->gameObject().GetName();
        break;
    }
    std::string typeName(engine::EnumName(order.OrderType));
    if (typeName.empty()) typeName = std::to_string(static_cast<int>(order.OrderType));  // a kind this build does not know
    return {
        {"order_id", order.Id},
        {"order_type", typeName},
        {"order_actor", order.ActorId ? *order.ActorId : std::string("unknown")},
        {"order_object", object},
    };
}

void ProfileHelper::SendEventOrder(std::string_view evName, const OrderEventInfo& order) {
    CommonEvent::SendEvent(evName, GetEventOrderParams(order));
}

// --- parameter lists ------------------------------------------------------------------------------

std::string ProfileHelper::FindValueFromList(std::span<const ServerPlayerParameter> list, std::string_view key) {
    for (const ServerPlayerParameter& p : list) {
        if (p.Name == key) return p.Value;
    }
    // A missing name and a name stored with an empty value look the same to the caller.
    return "";
}

StringMap ProfileHelper::DeserializeToDictParams(std::span<const ServerPlayerParameter> list) {
    StringMap dict;
    dict.reserve(list.size());
    for (const ServerPlayerParameter& p : list) {
        bool known = false;
        // The map is a plain list of pairs, so a repeat is found by walking what was kept so far.
        // The entries a=1, b=2, a=3 give a=1, b=2.
        for (const auto& [name, value] : dict) known = known || name == p.Name;
        if (known) {
            engine::Log::Warning("Parameter '" + p.Name + "' is listed twice; its first value is kept");
            continue;
        }
        dict.emplace_back(p.Name, p.Value);
    }
    return dict;
}

std::vector<ServerPlayerParameter> ProfileHelper::SerializeDictParams(const StringMap& dict) {
    std::vector<ServerPlayerParameter> list;
    list.reserve(dict.size());
    for (const auto& [name, value] : dict) list.push_back({name, value});
    return list;
}

// --- mining infos ---------------------------------------------------------------------------------

std::vector<ServerMiningInfo> ProfileHelper::ReadMiningInfoRecords(std::string_view miningInfos) {
    std::vector<ServerMiningInfo> records;
    // Without this return the last take below would hand an empty piece to the reader.
    if (miningInfos.empty()) return records;
    size_t start = 0;
    size_t index = 0;
    // Reads the piece from start up to end and moves start past the bar. For {"a":1}|{"b":2} the
    // bar is at 7: take(7) reads characters 0 to 6 and sets start to 8, and the closing take(15)
    // reads the rest.
    auto take = [&](size_t end) {
        std::string_view piece = miningInfos.substr(start, end - start);
        auto read = ReadRecordJson<ServerMiningInfo>(piece, JsonForm::File);
        if (read.success) {
            records.push_back(std::move(read.record));
        } else {
            engine::Log::Error("Skipping mining info " + std::to_string(index) + " of an order: " +
                               (read.error.empty() ? std::string("it is not a record") : read.error));
        }
        // Moves on after a failed piece too, so the index in the log is the piece's place in the
        // text, not among the records kept.
        start = end + 1;
        ++index;
    };
    // Bars inside JSON strings (an id may hold one) do not split.
    bool inString = false, escaped = false;
    for (size_t i = 0; i < miningInfos.size(); ++i) {
        const char c = miningInfos[i];
        if (inString) {
            // A backslash shields exactly one character: \" stays inside the string, while in \\"
            // the second backslash is the shielded one and the quote ends the string.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '|') {
            take(i);
        }
    }
    // No bar follows the last piece, so the loop never takes it.
    take(miningInfos.size());
    return records;
}

} // namespace game
