#include "core/CommonHelper.h"

#include <cmath>
#include <utility>

#include "core/CommonEvent.h"
#include "core/Constants.h"
#include "core/Converter.h"
#include "core/LocalizationManager.h"
#include "core/SceneObjectHelper.h"
#include "data/saves/SaveJson.h"
#include "engine/camera/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/GameObject.h"
#include "engine/text/Format.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace game {
namespace {

// The lower-case letters of the scripts the game's texts use (Latin, Greek, Cyrillic).
bool IsLowerLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7) || (c >= 0x3AC && c <= 0x3CE) ||
           (c >= 0x430 && c <= 0x45F);
}

// One left-to-right pass of "insert a blank after the first `split` characters of every
// non-overlapping match of `length` characters".
template <class Match>
std::u32string InsertBlanks(const std::u32string& text, size_t length, size_t split, Match matches) {
    std::u32string out;
    out.reserve(text.size() + text.size() / 2);
    size_t i = 0;
    while (i < text.size()) {
        if (i + length <= text.size() && matches(text.data() + i)) {
            out.append(text, i, split);
            out += U' ';
            out.append(text, i + split, length - split);
            i += length;
        } else {
            out += text[i++];
        }
    }
    return out;
}

engine::Vector3 WorldPointUnder(engine::Vector3 screenPoint, int layerMask) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return engine::Vector3::zero();
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(camera->ScreenPointToRay(screenPoint), hit, engine::Physics::Infinity, layerMask)) {
        return engine::Vector3::zero();
    }
    return hit.point;
}

} // namespace

OrderEventInfo OrderEventInfo::FromRecord(const ServerPlayerOrder2& record) {
    OrderEventInfo info;
    info.Id = record.Id;
    info.OrderType = static_cast<Order2Type>(record.OrderType);
    if (HoldsActor(record.Actor)) info.ActorId = record.Actor->Id;
    for (const ServerPlayerItem& item : record.TakedItems) info.TakedItemIds.push_back(item.Id);
    return info;
}

// --- message bus ---------------------------------------------------------------------------------

engine::Disposable CommonHelper::ListenEvent(int32_t evId, std::function<void(const MessageBase&)> handler) {
    return engine::MessageBroker::Default()
        .Receive<MessageBase>()
        .Where([evId](const MessageBase& message) { return message.id == evId; })
        .Subscribe(std::move(handler));
}

// --- equipment, statuses and progress -----------------------------------------------------------

EquipmentType CommonHelper::GetEquipmentTypeByMiningType(MiningType miningType) {
    switch (miningType) {
    case MiningType::UsingAxe: return EquipmentType::Axe;
    case MiningType::UsingScissors: return EquipmentType::Scissors;
    case MiningType::Hunting: return EquipmentType::Spear;
    case MiningType::UsingPick: return EquipmentType::Pick;
    default: return EquipmentType::Nothing;
    }
}

std::string CommonHelper::GetCharacterStatusName(CharacterStatusType statusType) {
    switch (statusType) {
    case CharacterStatusType::Hungry: return "hungry";
    case CharacterStatusType::FullStorage: return "full_storage";
    case CharacterStatusType::NoTool: return "no_tool";
    default: return "wounded";
    }
}

bool CommonHelper::ShowRedDotAndBuySlotButton(engine::Vector2Int episodeAndQuest) {
    return episodeAndQuest.x > 2 || (episodeAndQuest.x == 2 && episodeAndQuest.y > 17);
}

// --- texts ----------------------------------------------------------------------------------------

std::string CommonHelper::GetBuildingNameAndLevel(std::string_view nameId, int lvl, const TextLookup& getText) {
    std::string name = getText(nameId);
    std::string level = engine::Format(getText("text-id-building-level-title"), lvl + 1);
    return engine::Format("{0}\n<size=80%>{1}</size>", name, level);
}

std::string CommonHelper::GetBuildingNameAndLevel(std::string_view nameId, int lvl) {
    const LocalizationManager* texts = LocalizationManager::instance();
    return GetBuildingNameAndLevel(nameId, lvl, [texts](std::string_view id) {
        return texts ? texts->GetText(id) : std::string(LocalizationManager::kNotDefined);
    });
}

std::string CommonHelper::SplitCamelCase(std::string_view text) {
    std::u32string chars = engine::Utf8Decode(text);
    // An acronym's last capital starts the next word: "HTMLParser" -> "HTML Parser".
    chars = InsertBlanks(chars, 3, 1, [](const char32_t* c) {
        return !IsLowerLetter(c[0]) && !IsLowerLetter(c[1]) && IsLowerLetter(c[2]);
    });
    // A lower-case letter ends a word before anything else: "camelCase" -> "camel Case".
    chars = InsertBlanks(chars, 2, 1, [](const char32_t* c) { return IsLowerLetter(c[0]) && !IsLowerLetter(c[1]); });
    return engine::Utf8Encode(chars);
}

// --- addresses and files ------------------------------------------------------------------------

std::string CommonHelper::GetAssetBundleFullPath(std::string_view assetName) {
    return Constants::ASSET_BUNDLE_STORAGE_SERVER_URL() + "/" + engine::Application::platform() + "/" +
           engine::Application::version() + "/" + std::string(assetName);
}

std::string CommonHelper::GetSavePath(std::string_view postFixFilename) {
    return engine::Application::persistentDataPath() + "/user-profile" + std::string(postFixFilename) + ".txt";
}

// --- stable ids -----------------------------------------------------------------------------------

std::string CommonHelper::GetSceneObjectId(const engine::Transform& transform) {
    return Converter::Md5Sum(SceneObjectHelper::GetSceneObjectPath(transform) +
                             std::to_string(transform.GetSiblingIndex()));
}

// --- order analytics ------------------------------------------------------------------------------

engine::AnalyticsParams CommonHelper::GetEventOrderParams(const OrderEventInfo& order) {
    auto first = [](const std::vector<std::string>& ids) { return ids.empty() ? std::string() : ids.front(); };
    std::string object;
    switch (order.OrderType) {
    case Order2Type::Mining:
        object = order.TargetView ? first(order.TargetFirstMiningItemIds) : first(order.TakedItemIds);
        break;
    case Order2Type::Crafting:
        object = first(order.TakedItemIds);
        break;
    case Order2Type::Building:
    case Order2Type::UpgradeBuilding:
    case Order2Type::CustomAnimation:
    case Order2Type::VanUpgrade:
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

void CommonHelper::SendEventOrder(std::string_view evName, const OrderEventInfo& order) {
    CommonEvent::SendEvent(evName, GetEventOrderParams(order));
}

// --- parameter lists ------------------------------------------------------------------------------

std::string CommonHelper::FindValueFromList(std::span<const ServerPlayerParameter> list, std::string_view key) {
    for (const ServerPlayerParameter& p : list) {
        if (p.Name == key) return p.Value;
    }
    return "";
}

StringMap CommonHelper::DeserializeToDictParams(std::span<const ServerPlayerParameter> list) {
    StringMap dict;
    dict.reserve(list.size());
    for (const ServerPlayerParameter& p : list) {
        bool known = false;
        for (const auto& [name, value] : dict) known = known || name == p.Name;
        if (known) {
            engine::Log::Warning("Parameter '" + p.Name + "' is listed twice; its first value is kept");
            continue;
        }
        dict.emplace_back(p.Name, p.Value);
    }
    return dict;
}

std::vector<ServerPlayerParameter> CommonHelper::SerializeDictParams(const StringMap& dict) {
    std::vector<ServerPlayerParameter> list;
    list.reserve(dict.size());
    for (const auto& [name, value] : dict) list.push_back({name, value});
    return list;
}

// --- mining infos ---------------------------------------------------------------------------------

std::vector<ServerMiningInfo> CommonHelper::ReadMiningInfoRecords(std::string_view miningInfos) {
    std::vector<ServerMiningInfo> records;
    if (miningInfos.empty()) return records;
    size_t start = 0;
    size_t index = 0;
    auto take = [&](size_t end) {
        std::string_view piece = miningInfos.substr(start, end - start);
        auto read = ReadRecordJson<ServerMiningInfo>(piece, JsonForm::File);
        if (read.success) {
            records.push_back(std::move(read.record));
        } else {
            engine::Log::Error("Skipping mining info " + std::to_string(index) + " of an order: " +
                               (read.error.empty() ? std::string("it is not a record") : read.error));
        }
        start = end + 1;
        ++index;
    };
    // Bars inside JSON strings (an id may hold one) do not split.
    bool inString = false, escaped = false;
    for (size_t i = 0; i < miningInfos.size(); ++i) {
        const char c = miningInfos[i];
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '|') {
            take(i);
        }
    }
    take(miningInfos.size());
    return records;
}

// --- pictures -------------------------------------------------------------------------------------

std::shared_ptr<engine::Texture2D> CommonHelper::SpriteToTexture(const engine::Sprite& sprite) {
    if (!sprite.texture) {
        engine::Log::Error("Sprite '" + sprite.name + "' has no texture to copy");
        return nullptr;
    }
    const int x = static_cast<int>(sprite.rect.x), y = static_cast<int>(sprite.rect.y);
    const int w = static_cast<int>(sprite.rect.width), h = static_cast<int>(sprite.rect.height);
    std::vector<engine::Color> pixels = sprite.texture->GetPixels(x, y, w, h);  // logs a rect outside it
    if (pixels.empty() && w * h > 0) return nullptr;
    auto texture = std::make_shared<engine::Texture2D>(w, h);
    texture->SetName(sprite.name);
    texture->SetPixels(pixels);
    texture->Apply();
    return texture;
}

// --- screen and world -----------------------------------------------------------------------------

void CommonHelper::StretchUI(engine::RectTransform& uiObj, engine::Vector3 initialPosition,
                             engine::Vector3 finalPosition, bool ignoreX) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        engine::Log::Error("Cannot stretch '" + uiObj.gameObject().GetName() + "': there is no main camera");
        return;
    }
    if (ignoreX) finalPosition.x = initialPosition.x;
    const engine::Vector3 a = camera->WorldToScreenPoint(initialPosition);
    const engine::Vector3 b = camera->WorldToScreenPoint(finalPosition);
    const engine::Canvas* canvas = uiObj.gameObject().GetComponentInParent<engine::Canvas>(true);
    const float scale = canvas && canvas->scaleFactor() > 0.f ? canvas->scaleFactor() : 1.f;
    uiObj.SetHeight(engine::Vector3::Distance(a, b) / scale);
}

engine::Vector3 CommonHelper::GetMouseWorldPosition(int layerMask) {
    return WorldPointUnder(engine::Input::mousePosition(), layerMask);
}

engine::Vector3 CommonHelper::GetScreenCenterWorldPosition(int layerMask) {
    return WorldPointUnder({static_cast<float>(engine::Screen::width()) / 2.f,
                            static_cast<float>(engine::Screen::height()) / 2.f, 0.f},
                           layerMask);
}

} // namespace game
