#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/RecordFields.h"
#include "data/camp/MiningType.h"
#include "data/items/IGameData.h"
#include "data/items/ItemEnums.h"
#include "data/orders/Order2Type.h"
#include "data/saves/ISerializer.h"
#include "data/saves/ServerPlayerItem.h"
#include "data/saves/ServerPlayerOrder2.h"
#include "engine/platform/Analytics.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace game {

// What the order analytics read of a work order. The order fills it from its own record
// (FromRecord) and adds its target when it starts and when it finishes.
struct OrderEventInfo {
    std::string Id;
    Order2Type OrderType = Order2Type::Mining;
    std::optional<std::string> ActorId;     // none while no character carries the order
    std::vector<std::string> TakedItemIds;  // profile ids of the items the order yields, in order
    engine::Ref<engine::Transform> TargetView;  // the order's target object; empty when there is none or it is gone
    // For a mining order: the profile ids of the items that the target resource's first mining
    // info yields, in order (empty when it has none).
    std::vector<std::string> TargetFirstMiningItemIds;

    static OrderEventInfo FromRecord(const ServerPlayerOrder2& record);
};

// Helpers of the profile's records: their parameter lists and record lists, the mining infos of a
// mining order, the tool a mining type needs and the analytics of a work order.
class ProfileHelper {
public:
    // equipment
    // The tool a mining type needs: Nothing for anything that needs none.
    static EquipmentType GetEquipmentTypeByMiningType(MiningType miningType);

    // order analytics
    // "order_id", "order_type" (the kind's name), "order_actor" (the actor's id, "unknown" without
    // one) and "order_object": for mining the first item of the target resource's first mining
    // info (or, without a target, the order's first taken item), for crafting the first taken item,
    // for the other kinds the target's name; "" whenever that is missing.
    static engine::AnalyticsParams GetEventOrderParams(const OrderEventInfo& order);
    static void SendEventOrder(std::string_view evName, const OrderEventInfo& order);

    // parameter lists of the save records
    // The first entry's value with that name, or "".
    static std::string FindValueFromList(std::span<const ServerPlayerParameter> list, std::string_view key);
    // Name -> value in list order. A name that repeats keeps its first value (as FindValueFromList
    // reads it), with a warning.
    static StringMap DeserializeToDictParams(std::span<const ServerPlayerParameter> list);
    static std::vector<ServerPlayerParameter> SerializeDictParams(const StringMap& dict);
    // A new T filled from each record, in order.
    template <class T, class R>
    static std::vector<T> DeserializeToList(std::span<const R> items, const SerializerParams& prms) {
        std::vector<T> list;
        list.reserve(items.size());
        for (const R& record : items) {
            T item{};
            item.Deserialize(record, prms);
            list.push_back(std::move(item));
        }
        return list;
    }
    template <class T, class R>
    static std::vector<T> DeserializeToList(const std::vector<R>& items, const SerializerParams& prms) {
        return DeserializeToList<T, R>(std::span<const R>(items), prms);
    }
    // Each item's record, in order; items may be held by value or by pointer.
    template <class R, class Items>
    static std::vector<R> SerializeArrayItems(const Items& items) {
        std::vector<R> records;
        for (const auto& item : items) {
            if constexpr (requires { item->Serialize(); }) {
                if (item) records.push_back(item->Serialize());
            } else {
                records.push_back(item.Serialize());
            }
        }
        return records;
    }

    // mining infos of a mining order ("mining_infos": compact JSON records joined by "|")
    // Each piece that reads as a record, in order; a piece that does not is skipped with an error.
    static std::vector<ServerMiningInfo> ReadMiningInfoRecords(std::string_view miningInfos);
    // The camp's mining infos (ResourceMiningInfo) made from those records with the design data.
    template <class TMiningInfo>
    static std::vector<TMiningInfo> GetMiningInfos(std::string_view miningInfos, IGameData* gd) {
        SerializerParams prms;
        prms.gameData = gd;
        prms.itemProfiles = gd;  // the design data is the item table too
        std::vector<ServerMiningInfo> records = ReadMiningInfoRecords(miningInfos);
        return DeserializeToList<TMiningInfo, ServerMiningInfo>(std::span<const ServerMiningInfo>(records), prms);
    }

};

} // namespace game
