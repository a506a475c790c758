#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/MessageBase.h"
#include "data/items/IGameData.h"
#include "data/items/ItemEnums.h"
#include "data/saves/ISerializer.h"
#include "data/saves/RecordFields.h"
#include "data/saves/ServerPlayerItem.h"
#include "data/saves/ServerPlayerOrder2.h"
#include "engine/math/Vector.h"
#include "engine/platform/Analytics.h"
#include "engine/rx/Disposable.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "location/MiningType.h"
#include "orders/Order2Type.h"
#include "ui/camp/CharacterStatusType.h"

namespace engine {
class RectTransform;
class Texture2D;
struct Sprite;
} // namespace engine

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

// Small helpers the whole game shares: the message bus, save-record parameter lists, order analytics, stable ids
// of scene objects, texts, world points under the pointer and some conversions.
class CommonHelper {
public:
    // message bus
    // Hands `handler` every MessageBase published on the current engine's broker whose id is
    // `evId`, at once and in subscription order, until the returned token is disposed. Keep the
    // token (or tie it with AddTo): a listener disposes it when it is disabled or destroyed.
    static engine::Disposable ListenEvent(int32_t evId, std::function<void(const MessageBase&)> handler);

    // equipment, statuses and progress
    // The tool a mining type needs: Nothing for anything that needs none.
    static EquipmentType GetEquipmentTypeByMiningType(MiningType miningType);
    // "hungry", "full_storage", "no_tool", and "wounded" for any other value.
    static std::string GetCharacterStatusName(CharacterStatusType statusType);
    // Whether the storage's red dot and its buy-slot button show: from episode 3 on, or from
    // quest 18 of episode 2 (both counted from 0 as the profile stores them).
    static bool ShowRedDotAndBuySlotButton(engine::Vector2Int episodeAndQuest);

    // texts
    using TextLookup = std::function<std::string(std::string_view textId)>;
    // "<name>\n<size=80%><level title></size>": the name's text and the text
    // "text-id-building-level-title" used as a format with lvl + 1 (levels are stored from 0).
    static std::string GetBuildingNameAndLevel(std::string_view nameId, int lvl, const TextLookup& getText);
    // The same in the current language of the scene's localisation.
    static std::string GetBuildingNameAndLevel(std::string_view nameId, int lvl);
    // "HTMLParser" -> "HTML Parser", "camelCase" -> "camel Case": a blank before a capital that
    // starts a word after an acronym, then after every lower-case letter followed by anything else.
    static std::string SplitCamelCase(std::string_view text);

    // addresses and files
    // Where the bundle loader finds the bundle of that name:
    // ASSET_BUNDLE_STORAGE_SERVER_URL/<platform>/<app version>/<assetName>.
    static std::string GetAssetBundleFullPath(std::string_view assetName);
    // <data folder>/user-profile<postFixFilename>.txt
    static std::string GetSavePath(std::string_view postFixFilename);

    // stable ids of scene objects
    // MD5 of the object's path and its sibling index ("Camp/Trees/Tree3" + "2"), as 32 lower-case
    // hexadecimal digits. Resources, buildings and custom objects of the camp take it as their id
    // and the profile keeps the ids of removed resources, so the same object of the same scene
    // file has the same id on every start.
    static std::string GetSceneObjectId(const engine::Transform& transform);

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

    // pictures
    // A new texture of the sprite's rectangle (whole pixels) filled from its texture; none (logged)
    // when the sprite has no texture or its rectangle leaves it.
    static std::shared_ptr<engine::Texture2D> SpriteToTexture(const engine::Sprite& sprite);

    // screen and world
    // Sets the UI object's height (its width kept) to the screen distance between the two world
    // points seen by the main camera, over the scale factor of the canvas above it; with ignoreX
    // the final point takes the initial point's x.
    static void StretchUI(engine::RectTransform& uiObj, engine::Vector3 initialPosition, engine::Vector3 finalPosition,
                          bool ignoreX);
    // The point of the colliders on `layerMask` under the pointer, seen by the main camera, or
    // (0, 0, 0) when the ray hits none of them.
    static engine::Vector3 GetMouseWorldPosition(int layerMask);
    // The same through the screen centre.
    static engine::Vector3 GetScreenCenterWorldPosition(int layerMask);
};

} // namespace game
