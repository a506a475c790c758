/*
 * Gathers stateless helpers that lean on the engine's global services: the default message broker,
 * the main camera, the screen and the application's folders. Nothing is kept between calls, so a
 * result follows the state of those services at that moment. The two world-point queries share one
 * raycast routine, and the camel-case splitter runs the same blank-inserting template twice. A
 * missing camera, localisation or sprite texture leads to a fixed value, a null result or no
 * change at all.
 */
#include "core/CommonHelper.h"

#include <cmath>
#include <utility>

#include "core/CommonEvent.h"
#include "core/Constants.h"
#include "core/Converter.h"
#include "core/LocalizationManager.h"
#include "core/SceneObjectHelper.h"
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
    // 0xF7 is the division sign, which sits among the Latin-1 lower-case letters. Whatever is
    // outside these ranges, digits and punctuation included, counts as not lower-case, so
    // SplitCamelCase turns "level2" into "level 2".
    return (c >= U'a' && c <= U'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7) || (c >= 0x3AC && c <= 0x3CE) ||
           (c >= 0x430 && c <= 0x45F);
}

// One left-to-right pass of "insert a blank after the first `split` characters of every
// non-overlapping match of `length` characters".
template <class Match>
std::u32string InsertBlanks(const std::u32string& text, size_t length, size_t split, Match matches) {
    std::u32string out;
    // Both uses match at least two characters and add one blank per match, so half the length
    // extra is enough and the string never has to grow.
    out.reserve(text.size() + text.size() / 2);
    size_t i = 0;
    while (i < text.size()) {
        // The length check comes first because the predicate reads `length` characters from here;
        // a tail shorter than that is copied as it is.
        if (i + length <= text.size() && matches(text.data() + i)) {
            out.append(text, i, split);
            out += U' ';
            out.append(text, i + split, length - split);
            // Skips the whole match. With the two patterns used here no second match can begin
            // inside a first one, so none is lost.
            i += length;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Without a main camera the result is (0, 0, 0), the same as for a miss, so a caller cannot tell
// either from a real hit at the origin.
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

// --- message bus ---------------------------------------------------------------------------------

engine::Disposable CommonHelper::ListenEvent(int32_t evId, std::function<void(const MessageBase&)> handler) {
    return engine::MessageBroker::Default()
        .Receive<MessageBase>()
        .Where([evId](const MessageBase& message) { return message.id == evId; })
        .Subscribe(std::move(handler));
}

// --- statuses and progress -----------------------------------------------------------

std::string CommonHelper::GetCharacterStatusName(CharacterStatusType statusType) {
    switch (statusType) {
    case CharacterStatusType::Hungry: return "hungry";
    case CharacterStatusType::FullStorage: return "full_storage";
    case CharacterStatusType::NoTool: return "no_tool";
    default: return "wounded";
    }
}

bool CommonHelper::ShowRedDotAndBuySlotButton(engine::Vector2Int episodeAndQuest) {
    // Compares the episode first and the quest only within episode 2: (2, 17) gives false, (2, 18)
    // and (3, 0) give true, and episodes 0 and 1 give false whatever the quest.
    return episodeAndQuest.x > 2 || (episodeAndQuest.x == 2 && episodeAndQuest.y > 17);
}

// --- texts ----------------------------------------------------------------------------------------

std::string CommonHelper::GetBuildingNameAndLevel(std::string_view nameId, int lvl, const TextLookup& getText) {
    std::string name = getText(nameId);
    // The title text is itself a format, so it is filled before the two lines are joined; a stored
    // level of 0 shows as 1.
    std::string level = engine::Format(getText("text-id-building-level-title"), lvl + 1);
    return engine::Format("{0}\n<size=80%>{1}</size>", name, level);
}

std::string CommonHelper::GetBuildingNameAndLevel(std::string_view nameId, int lvl) {
    const LocalizationManager* texts = LocalizationManager::instance();
    return GetBuildingNameAndLevel(nameId, lvl, [texts](std::string_view id) {
        // With no localisation in the scene both lookups give kNotDefined, and the result still
        // has its two lines.
        return texts ? texts->GetText(id) : std::string(LocalizationManager::kNotDefined);
    });
}

std::string CommonHelper::SplitCamelCase(std::string_view text) {
    // Works on code points, since a letter outside ASCII takes several UTF-8 bytes. The acronym
    // pass has to run first: after the other pass "aBc" would be "a Bc", and its blank, B and c
    // would match the acronym pattern and get a second blank.
    std::u32string chars = engine::Utf8Decode(text);
    // An acronym's last capital starts the next word: "HTMLParser" -> "HTML Parser".
    chars = InsertBlanks(chars, 3, 1, [](const char32_t* c) {
        // In "HTMLParser" the first match is "LPa", and the blank goes after its L.
        return !IsLowerLetter(c[0]) && !IsLowerLetter(c[1]) && IsLowerLetter(c[2]);
    });
    // A lower-case letter ends a word before anything else: "camelCase" -> "camel Case".
    chars = InsertBlanks(chars, 2, 1, [](const char32_t* c) { return IsLowerLetter(c[0]) && !IsLowerLetter(c[1]); });
    return engine::Utf8Encode(chars);
}

// --- addresses and files ------------------------------------------------------------------------

std::string CommonHelper::GetAssetBundleFullPath(std::string_view assetName) {
    // Platform and app version are folders of the address, so each version of the app looks for
    // its bundles in its own place.
    return Constants::ASSET_BUNDLE_STORAGE_SERVER_URL() + "/" + engine::Application::platform() + "/" +
           engine::Application::version() + "/" + std::string(assetName);
}

std::string CommonHelper::GetSavePath(std::string_view postFixFilename) {
    // The postfix follows the name directly, so any separator must be part of it: "-2" gives
    // "user-profile-2.txt".
    return engine::Application::persistentDataPath() + "/user-profile" + std::string(postFixFilename) + ".txt";
}

// --- stable ids -----------------------------------------------------------------------------------

std::string CommonHelper::GetSceneObjectId(const engine::Transform& transform) {
    // The sibling index tells apart siblings of the same name. Renaming or moving the object, or
    // reordering its siblings, changes the id, and ids already kept in a profile then no longer
    // match it.
    return Converter::Md5Sum(SceneObjectHelper::GetSceneObjectPath(transform) +
                             std::to_string(transform.GetSiblingIndex()));
}

// --- pictures -------------------------------------------------------------------------------------

std::shared_ptr<engine::Texture2D> CommonHelper::SpriteToTexture(const engine::Sprite& sprite) {
    if (!sprite.texture) {
        engine::Log::Error("Sprite '" + sprite.name + "' has no texture to copy");
        return nullptr;
    }
    // The casts drop the fraction, so a rectangle starting at 10.7 is read from pixel 10.
    const int x = static_cast<int>(sprite.rect.x), y = static_cast<int>(sprite.rect.y);
    const int w = static_cast<int>(sprite.rect.width), h = static_cast<int>(sprite.rect.height);
    std::vector<engine::Color> pixels = sprite.texture->GetPixels(x, y, w, h);  // logs a rect outside it
    // No pixels for a rectangle that has an area means the read failed; a rectangle without area
    // goes on and gives an empty texture.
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
    // Done before the projection, so the length is measured between two world points of equal x.
    if (ignoreX) finalPosition.x = initialPosition.x;
    const engine::Vector3 a = camera->WorldToScreenPoint(initialPosition);
    const engine::Vector3 b = camera->WorldToScreenPoint(finalPosition);
    const engine::Canvas* canvas = uiObj.gameObject().GetComponentInParent<engine::Canvas>(true);
    // Screen distances are in pixels while the height is in canvas units: 300 pixels under a scale
    // factor of 1.5 give a height of 200. Without a canvas, or with a factor that is not positive,
    // pixels are used as they are.
    const float scale = canvas && canvas->scaleFactor() > 0.f ? canvas->scaleFactor() : 1.f;
    uiObj.SetHeight(engine::Vector3::Distance(a, b) / scale);
}

engine::Vector3 CommonHelper::GetMouseWorldPosition(int layerMask) {
    return WorldPointUnder(engine::Input::mousePosition(), layerMask);
}

engine::Vector3 CommonHelper::GetScreenCenterWorldPosition(int layerMask) {
    // Converted before halving, so an odd size keeps its half pixel: a height of 1081 gives 540.5.
    return WorldPointUnder({static_cast<float>(engine::Screen::width()) / 2.f,
                            static_cast<float>(engine::Screen::height()) / 2.f, 0.f},
                           layerMask);
}

} // namespace game
