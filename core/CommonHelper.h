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

#include "core/CharacterStatusType.h"
#include "core/MessageBase.h"
#include "engine/math/Vector.h"
#include "engine/rx/Disposable.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace engine {
class RectTransform;
class Texture2D;
struct Sprite;
} // namespace engine

namespace game {

// Small helpers the whole game shares: the message bus, stable ids of scene objects, texts, world
// points under the pointer and some conversions. Those of the profile's records are ProfileHelper's.
class CommonHelper {
public:
    // message bus
    // Hands `handler` every MessageBase published on the current engine's broker whose id is
    // `evId`, at once and in subscription order, until the returned token is disposed. Keep the
    // token (or tie it with AddTo): a listener disposes it when it is disabled or destroyed.
    static engine::Disposable ListenEvent(int32_t evId, std::function<void(const MessageBase&)> handler);

    // statuses and progress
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
