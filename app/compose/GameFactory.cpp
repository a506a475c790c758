/*
 * Makes the game's runtime objects from templates: stages, popups and labels tied to world
 * objects, buildings, characters, trunks, and icons that hop and then fly to a target. Inject has
 * to run before popups can be opened, and SetRoots before buildings and characters are placed
 * under their usual parents. The popup methods open a popup through the UI system, give it a
 * component that follows a world target, fill it, and tie the click callback to it. Methods that
 * return a pointer report failure as null, so callers must test the result. Character bubbles and
 * spawned characters are also remembered in two caches, which the Clear methods destroy and empty.
 */
#include "app/compose/GameFactory.h"

#include <cmath>
#include <algorithm>
#include <numbers>

#include "core/Constants.h"
#include "core/GameContextRoot.h"
#include "core/IBuildingView.h"
#include "core/ICharacterStatusPopup.h"
#include "core/ICharacterView.h"
#include "core/ICustomObjectPopup.h"
#include "core/IGameController.h"
#include "core/IGameStage.h"
#include "core/IUISystem.h"
#include "core/SystemInfoHelper.h"
#include "core/popups/InfoPopup.h"
#include "core/worldui/UIFollowToWorldObject.h"
#include "data/camp/IBuilding.h"
#include "data/items/BuildingProfile.h"
#include "data/items/CharacterProfile.h"
#include "data/orders/IOrderTargets.h"
#include "data/records/CharacterData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "data/saves/PlayerData.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/camera/Camera.h"
#include "engine/core/Random.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Fields.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "location/ICampStage.h"
#include "location/Stage3d.h"
#include "ui/camp/BuildingInteractionPopup.h"
#include "ui/camp/OrderProgressLine.h"
#include "ui/camp/OrderTargetIcon.h"
#include "ui/camp/popups/BuildingPopup.h"

namespace game {

// The UI system must be bound in the services by now. Later uses test the pointer, so without it
// the methods that open popups return null.
void GameFactory::Inject() { uiSystem = GameContextRoot::Services().Resolve<IUISystem>(); }

// CreateBuilding falls back on buildingsRoot when it is given no parent; CreateCharacter puts the
// characters it instantiates under charRoot.
void GameFactory::SetRoots(engine::Transform* resRoot, engine::Transform* charRoot, engine::Transform* buildingsRoot) {
    _resourcesRoot = resRoot;
    _charactersRoot = charRoot;
    _buildingsRoot = buildingsRoot;
}

// The controller decides when collected icons may start: CollectedResources polls its state, and
// without a controller starts at once.
void GameFactory::Setup(engine::Ref<IGameController> gameController, engine::Ref<IPlayerLogic> playerLogic) {
    _gameController = gameController;
    _playerLogic = playerLogic;
}

// Checks both halves of a stage without putting anything in the scene. The loop goes on after a
// failure, so a stage with neither half gets two error lines from one call.
bool GameFactory::CanCreateGameStage(std::string_view stageName) {
    // Loading parses each template with the ones it places; the stage is then built from the
    // same parsed copies.
    bool readable = true;
    for (std::string_view suffix : {kScenePartSuffix, kUIPartSuffix}) {
        const std::string path = std::string(stageName) + std::string(suffix);
        if (engine::Assets::LoadTemplate(path)) continue;
        // The second query separates a template that exists but does not load from one that is not
        // there, as the two need different repairs.
        engine::Log::Error("Cannot create stage '" + std::string(stageName) + "': " +
                           (engine::Assets::TemplateExists(path) ? "the template '" + path + "' cannot be read"
                                                                 : "no template '" + path + "'"));
        readable = false;
    }
    return readable;
}

// A stage is two templates, a 3D part and a UI part, each under its own root. Both are loaded
// before either is instantiated, so a missing one leaves nothing behind in the scene. The returned
// IGameStage is the component on the root of the UI part.
IGameStage* GameFactory::CreateGameStage(std::string_view stageName) {
    const std::string scenePath = std::string(stageName) + std::string(kScenePartSuffix);
    const std::string uiPath = std::string(stageName) + std::string(kUIPartSuffix);
    auto sceneTemplate = engine::Assets::LoadTemplate(scenePath);
    auto uiTemplate = engine::Assets::LoadTemplate(uiPath);
    if (!sceneTemplate || !uiTemplate) {
        // One path is named: the UI part's if the scene part loaded, otherwise the scene part's,
        // even when both are missing.
        engine::Log::Error("Cannot create stage '" + std::string(stageName) + "': no template '" +
                           (sceneTemplate ? uiPath : scenePath) + "'");
        return nullptr;
    }
    engine::GameObject* scenePart = engine::Instantiate(sceneTemplate, _stageRoot3D.Get());
    engine::GameObject* uiPart = engine::Instantiate(uiTemplate, _stageRootUI.Get());
    if (!scenePart || !uiPart) return nullptr;  // logged by Instantiate
    // Whatever layout and scale the template's root was saved with gives way here: a rect root is
    // stretched and the local scale becomes one.
    if (auto* rect = dynamic_cast<engine::RectTransform*>(&uiPart->transform())) rect->Stretch();
    uiPart->transform().SetLocalScale({1.f, 1.f, 1.f});

    IGameStage* stage = uiPart->GetComponent<IGameStage>();
    Stage3d* stage3d = scenePart->GetComponent<Stage3d>();
    // Joins the two halves: a camp stage is handed the Stage3d from the scene part's root. A stage
    // of another kind, or a scene part without a Stage3d, goes without this link and is not
    // reported.
    if (ICampStage* camp = ICampStage::Of(stage); camp && stage3d) camp->SetStage3d(stage3d);
    if (!stage) engine::Log::Error("Stage template '" + uiPath + "' has no stage component on its root");
    return stage;
}

// --- world-anchored UI -------------------------------------------------------------------------

void GameFactory::Follow(engine::GameObject& ui, engine::Transform& target, engine::Vector2 offset) {
    // The main camera is picked once, at this call, so it must be the right one by the time the UI
    // is made.
    auto* follow = ui.AddComponent<UIFollowToWorldObject>();
    follow->Setup(engine::Camera::main(), nullptr, &target, offset);
}

// Like Follow, but the UI is held inside the screen when its target nears or leaves the edge. The
// flag goes in before Setup, so Setup already works with it.
void GameFactory::FollowInside(engine::GameObject& ui, engine::Transform& target, engine::Vector2 offset) {
    auto* follow = ui.AddComponent<UIFollowToWorldObject>();
    follow->SetKeepInside(true);
    follow->Setup(engine::Camera::main(), nullptr, &target, offset);
}

template <class I> I* GameFactory::OpenPopupAs(std::string_view path, BasePopup*& popup) {
    popup = uiSystem ? uiSystem->OpenPopup<BasePopup>(path) : nullptr;
    if (!popup) return nullptr;  // the popup system has said why
    I* typed = popup->gameObject().GetComponent<I>();
    if (!typed) {
        engine::Log::Error("The popup '" + std::string(path) + "' is not the kind the factory sets up; it is closed");
        // The popup is already open at this point, so it has to be closed again, or it would stay
        // on the screen without content. The out pointer is cleared because the object may be gone
        // after this.
        uiSystem->ClosePopup(path, &popup->gameObject());
        popup = nullptr;
    }
    return typed;
}

// Uses Follow rather than FollowInside, so the pointer can leave the screen together with its
// object. Without a UI system it is made with no parent layer.
engine::GameObject* GameFactory::CreateHintPointer(engine::Transform& objectTransform) {
    engine::Transform* layer = uiSystem ? uiSystem->GetDefaultLayerTransform() : nullptr;
    engine::GameObject* pointer = engine::Instantiate(_hintPointerTemplate.Load(), layer);
    if (!pointer) return nullptr;  // logged by the template load
    Follow(*pointer, objectTransform);
    return pointer;
}

// The popup comes back without building data; CreateBuilding passes it on to the building's view.
BasePopup* GameFactory::CreateBuildingProcessPopup(engine::GameObject& building) {
    BasePopup* popup = uiSystem ? uiSystem->OpenPopup<BasePopup>(Constants::BUILDING_PROCESS_POPUP) : nullptr;
    if (popup) FollowInside(popup->gameObject(), building.transform());
    return popup;
}

// The character goes in with the opening arguments, so the popup has it from the start. A pointer
// is passed, so charData must outlive the popup's use of it.
BasePopup* GameFactory::CreateHealingProcessPopup(engine::GameObject& building, CharacterData& charData) {
    BasePopup* popup = uiSystem ? uiSystem->OpenPopup<BasePopup>(Constants::HEALING_PROCESS_POPUP, PopupArgs{&charData}) : nullptr;
    if (popup) FollowInside(popup->gameObject(), building.transform());
    return popup;
}

void GameFactory::CreateInfoPopup(const std::string& infoText) {
    if (InfoPopup* popup = uiSystem ? uiSystem->OpenPopup<InfoPopup>(Constants::INFO_POPUP) : nullptr) popup->Setup(infoText);
}

// Keeps one bubble a character, found by the character's id in charStatusPopups. A null character,
// or one that is no engine component, returns null before the earlier bubble is touched.
ICharacterStatusPopup* GameFactory::CreateCharacterStatusPopup(ICharacterView* character, CharacterStatusType statusType,
                                                              Callback callback, bool ignoreCharacterStatusIcon) {
    auto* characterComponent = dynamic_cast<engine::Component*>(character);
    if (!characterComponent) return nullptr;
    // The earlier bubble and its entry go before the new one is opened. If the opening then fails,
    // the map holds no entry for this character rather than one for a destroyed object.
    auto earlier = charStatusPopups.find(character->Id());
    if (earlier != charStatusPopups.end()) {
        if (engine::GameObject* old = earlier->second.Get()) scene().Destroy(*old);
        charStatusPopups.erase(earlier);
    }
    BasePopup* popup = nullptr;
    ICharacterStatusPopup* status = OpenPopupAs<ICharacterStatusPopup>(Constants::CHARACTER_STATUS_POPUP, popup);
    if (!status) return nullptr;
    // A status bubble is tapped to act on it: held at the screen's edge rather than cut by it.
    FollowInside(popup->gameObject(), characterComponent->transform());
    status->Setup(character, statusType, ignoreCharacterStatusIcon);
    // Stored after the popup has proved to be of the right kind, so the map gets no entry for a
    // bubble that was closed again.
    charStatusPopups[character->Id()] = &popup->gameObject();
    // The subscription is attached to the popup's object and ends with it. An empty callback is
    // not subscribed, since calling it on a tap would fail.
    if (callback) status->OnClicked().Subscribe(std::move(callback)).AddTo(popup->gameObject());
    character->SetStatusPopup(popup);
    return status;
}

// Bubbles that were destroyed elsewhere read as null here and are skipped; their entries still go
// with the rest.
void GameFactory::ClearAllCharacterStatusPopups() {
    for (auto& [id, popup] : charStatusPopups) {
        if (engine::GameObject* object = popup.Get()) scene().Destroy(*object);
    }
    charStatusPopups.clear();
}

// The same bubble for a target that is no character: Setup gets a null character and is told to
// ignore the character's icon. It is not entered in charStatusPopups, so neither a second call nor
// ClearAllCharacterStatusPopups destroys it.
ICharacterStatusPopup* GameFactory::CreateStatusPopup(engine::Transform& targetTr, CharacterStatusType statusType,
                                                     Callback callback) {
    BasePopup* popup = nullptr;
    ICharacterStatusPopup* status = OpenPopupAs<ICharacterStatusPopup>(Constants::CHARACTER_STATUS_POPUP, popup);
    if (!status) return nullptr;
    FollowInside(popup->gameObject(), targetTr);
    status->Setup(nullptr, statusType, true);
    if (callback) status->OnClicked().Subscribe(std::move(callback)).AddTo(popup->gameObject());
    return status;
}

ICharacterPopup* GameFactory::CreateCharacterPopup(ICharacterView& character) {
    BasePopup* popup = nullptr;
    ICharacterPopup* screen = OpenPopupAs<ICharacterPopup>(Constants::CHARACTER_POPUP, popup);
    if (!screen) return nullptr;
    screen->Setup(&character);
    // Raised after Setup, so listeners receive a popup that already has its character; a popup
    // that failed to open raises nothing.
    _onPopupCreated.Invoke(popup);
    return screen;
}

IObjectInteractionPopup* GameFactory::CreateObjectInteractionPopup(engine::Transform& objectTransform, float size,
                                                                  const std::string& text, const engine::SpriteRef& iconSprite,
                                                                  Callback callback) {
    BasePopup* popup = nullptr;
    IObjectInteractionPopup* bubble = OpenPopupAs<IObjectInteractionPopup>(Constants::OBJECT_INTERACTION_POPUP, popup);
    if (!bubble) return nullptr;
    // The orientation is read once, when the bubble is made: landscape gets
    // kLandscapeBubbleOffset, portrait no offset. Turning the device later does not change the
    // offset from here.
    const bool landscape = SystemInfoHelper::IsHorizontalOrientation(engine::Screen::width(), engine::Screen::height());
    FollowInside(popup->gameObject(), objectTransform, landscape ? kLandscapeBubbleOffset : engine::Vector2{});
    bubble->Setup(iconSprite, size, &objectTransform, text);
    if (callback) bubble->OnClicked().Subscribe(std::move(callback)).AddTo(popup->gameObject());
    return bubble;
}

BasePopup* GameFactory::CreateBuildingInteractionPopup(IBuilding& building, Callback callback) {
    BuildingInteractionPopup* bubble =
        uiSystem ? uiSystem->OpenPopup<BuildingInteractionPopup>(Constants::BUILDING_INTERACTION_POPUP) : nullptr;
    if (!bubble) return nullptr;  // the popup system has said why
    // The building gives its transform out as const, while the follower takes a mutable one; the
    // cast bridges the two.
    FollowInside(bubble->gameObject(), const_cast<engine::Transform&>(building.Transform()));
    bubble->Setup(building);
    if (callback) bubble->OnClicked().Subscribe(std::move(callback)).AddTo(bubble->gameObject());
    return bubble;
}

BasePopup* GameFactory::CreatePopupForBuilding(IBuilding& building, bool useNewFocus) {
    const std::string& path = building.BuildingPopupPath();
    // An empty path means that the building has no popup of its own, which is no error, so nothing
    // is logged.
    if (path.empty()) return nullptr;
    BuildingPopup* popup = uiSystem ? uiSystem->OpenPopup<BuildingPopup>(path) : nullptr;
    if (!popup) return nullptr;  // the popup system has said why
    popup->Setup(&building, useNewFocus);
    return popup;
}

// Makes a label on Layer1 and an anchor, a child of the target at the target's position. The label
// follows the target itself; the anchor is for the label's own component. On success both are set
// and on failure both are null. A caller that then rejects the label must destroy the anchor too,
// since it hangs under the target and would outlive the label.
engine::GameObject* GameFactory::CreateAnchoredLabel(const engine::TemplateRef& label, engine::Transform& targetTr,
                                                     std::string_view anchorName, engine::Vector2 offset,
                                                     engine::GameObject*& anchor) {
    anchor = &scene().CreateGameObject(std::string(anchorName), &targetTr.gameObject());
    anchor->transform().SetPosition(targetTr.position());
    engine::Transform* layer = uiSystem ? uiSystem->GetLayerTransform(UISystemLayer::Layer1) : nullptr;
    engine::GameObject* made = engine::Instantiate(label.Load(), layer);
    if (!made) {
        // Logged by the template load; the target keeps no empty anchor.
        scene().DestroyNow(*anchor);
        anchor = nullptr;
        return nullptr;
    }
    Follow(*made, targetTr, offset);
    return made;
}

engine::GameObject* GameFactory::CreateOrderTargetIcon(engine::Transform& targetTr) {
    // A factory set up without a marker (a stage that shows none) marks nothing.
    if (orderTargetIconTemplate.path.empty()) return nullptr;
    engine::GameObject* anchor = nullptr;
    engine::GameObject* icon = CreateAnchoredLabel(orderTargetIconTemplate, targetTr, kOrderIconAnchorName, kOrderIconOffset, anchor);
    if (!icon) return nullptr;
    // The marker component is given the anchor, while the follower added by CreateAnchoredLabel
    // moves the icon by the target.
    if (auto* marker = icon->GetComponent<OrderTargetIcon>()) {
        marker->Setup(&anchor->transform());
        // A target at the screen's edge keeps its marker in sight, held at the edge.
        if (auto* follow = icon->GetComponent<UIFollowToWorldObject>()) follow->SetKeepInside(true);
    } else {
        engine::Log::Error("The order marker template '" + orderTargetIconTemplate.path + "' has no OrderTargetIcon");
        scene().DestroyNow(*icon);
        scene().DestroyNow(*anchor);
        return nullptr;
    }
    return icon;
}

// Unlike the order marker, an empty template path is not treated as a wish for no line, and the
// follower is not told to stay inside, so the line may leave the screen with its target. The order
// is passed on untested.
engine::GameObject* GameFactory::CreateOrderProgressLine(engine::Transform& targetTr, IOrder2* order) {
    engine::GameObject* anchor = nullptr;
    engine::GameObject* line =
        CreateAnchoredLabel(orderTargetProgressLineTemplate, targetTr, kOrderProgressAnchorName, kOrderProgressOffset, anchor);
    if (!line) return nullptr;
    if (auto* progress = line->GetComponent<OrderProgressLine>()) {
        progress->Setup(&anchor->transform(), order);
    } else {
        engine::Log::Error("The order progress template '" + orderTargetProgressLineTemplate.path + "' has no OrderProgressLine");
        scene().DestroyNow(*line);
        scene().DestroyNow(*anchor);
        return nullptr;
    }
    return line;
}

// The bubble is instantiated straight from the caller's template instead of being opened by path,
// so this method does the work of choosing its layer.
ICustomObjectPopup* GameFactory::CreateCustomObjectPopup(const engine::TemplateRef& popupTemplate, engine::Transform& trObj) {
    engine::Transform* defaultLayer = uiSystem ? uiSystem->GetDefaultLayerTransform() : nullptr;
    engine::GameObject* object = engine::Instantiate(popupTemplate.Load(), defaultLayer);
    if (!object) return nullptr;  // logged by the template load
    auto* bubble = object->GetComponent<ICustomObjectPopup>();
    auto* popup = object->GetComponent<BasePopup>();
    // Both components are needed: ICustomObjectPopup takes the target, and BasePopup tells which
    // layer the bubble belongs on.
    if (!bubble || !popup) {
        engine::Log::Error("The template '" + popupTemplate.path + "' is no custom object's bubble; it is destroyed");
        scene().DestroyNow(*object);
        return nullptr;
    }
    // The bubble's own layer is known only once it is made.
    engine::Transform* layer = uiSystem ? uiSystem->GetLayerTransform(popup->Layer()) : nullptr;
    // Without a UI system, or when the bubble belongs on the default layer anyway, it stays under
    // the parent it was made with.
    if (layer && layer != defaultLayer) object->SetParent(&layer->gameObject(), false);
    bubble->SetObjTr(&trObj);
    FollowInside(*object, trObj);
    return bubble;
}

IVanInteractionPopup* GameFactory::CreateVanInteractionPopup(ICustomObjectView& customObjectVan) {
    engine::Transform* van = customObjectVan.ObjectTransform();
    // Tested before the popup is opened, so a van with no transform leaves no bubble to close.
    if (!van) return nullptr;
    BasePopup* popup = nullptr;
    IVanInteractionPopup* bubble = OpenPopupAs<IVanInteractionPopup>(Constants::VAN_INTERACTION_POPUP, popup);
    if (!bubble) return nullptr;
    FollowInside(popup->gameObject(), *van);
    bubble->Setup();
    return bubble;
}

engine::GameObject* GameFactory::CreateBuildingDynamicTitle(engine::Transform& targetTr) {
    // One anchor a building, however often its title is made again; none left by a title that
    // could not be made.
    engine::Transform* kept = targetTr.Find(kBuildingTitleAnchorName);
    engine::GameObject& anchor = kept ? kept->gameObject() : scene().CreateGameObject(std::string(kBuildingTitleAnchorName), &targetTr.gameObject());
    anchor.transform().SetPosition(targetTr.position());
    engine::Transform* layer = uiSystem ? uiSystem->GetLayerTransform(UISystemLayer::Layer1) : nullptr;
    engine::GameObject* title = engine::Instantiate(buildingDynTitleTemplate.Load(), layer);
    if (!title) {
        // An anchor found under the target stays, since an earlier title may still rest on it; one
        // made by this call is removed again.
        if (!kept) scene().DestroyNow(anchor);
        return nullptr;
    }
    Follow(*title, targetTr, kTitleOffset);
    return title;
}

// --- camp objects ------------------------------------------------------------------------------

IBuildingView* GameFactory::CreateBuilding(const BuildingProfile* buildingProfile, engine::Transform* parent, bool isBuilt,
                                           int bLevel, const std::string& bId, bool showBuildingProcessingPopup) {
    // The place is the first of these that is known: the preferred position, the storage
    // building's position, the parent's position, the world origin.
    if (!buildingProfile) return nullptr;
    // The root may be null as well, so the parent is tested again wherever it is used below.
    if (!parent) parent = _buildingsRoot.Get();

    // The preferred position is read and not cleared, so it holds for later buildings too until
    // something changes it.
    std::optional<engine::Vector3> position = _preferredBuildingPosition;
    if (!position) {
        // The first building with the storage's profile id settles the position. Buildings without
        // a profile are passed over.
        for (IBuilding* standing : scene().FindAll<IBuilding>(true)) {
            const BuildingProfile* profile = standing->BuildingProfile();
            if (profile && profile->Id() == PlayerData::kStorageBuildingTypeId) {
                position = standing->Transform().position();
                break;
            }
        }
    }
    if (!position) {
        // A camp without its storage (a broken scene or profile): the building still gets a place.
        engine::Log::Warning("No storage building to place the building '" + bId + "' by; it goes to its parent");
        position = parent ? parent->position() : engine::Vector3{};
    }

    engine::GameObject* object =
        engine::Instantiate(buildingProfile->Template().Load(), engine::Placement{parent ? &parent->gameObject() : nullptr, position});
    if (!object) return nullptr;  // logged by the template load
    IBuildingView* view = object->GetComponent<IBuildingView>();
    if (!view) {
        engine::Log::Error("The template of building '" + buildingProfile->Id() + "' has no building view");
        scene().DestroyNow(*object);
        return nullptr;
    }
    // A popup is made for a building that is still unfinished, and then if the caller asked for
    // one: isBuilt false with the flag true gives a popup, the other three combinations give null.
    BasePopup* processPopup = !isBuilt && showBuildingProcessingPopup ? CreateBuildingProcessPopup(*object) : nullptr;
    // Handed over before Setup, so the popup is in place when the view takes its level and built
    // state. Null is passed on as well.
    view->SetBuildingProcessPopup(processPopup);
    view->Setup(bLevel, isBuilt, bId);
    return view;
}

engine::GameObject* GameFactory::CreateCharacter(CharacterData& charData, const CharacterProfile& charProfile,
                                                 IPlayerData* pd, IGameData* gd) {
    engine::GameObject* object = nullptr;
    ICharacterView* view = nullptr;
    // A character already standing in the scene is used again, so calling this twice for one id
    // does not double it. A view that is no component is skipped, since it has no game object to
    // place.
    for (ICharacterView* standing : scene().FindAll<ICharacterView>(true)) {
        auto* component = dynamic_cast<engine::Component*>(standing);
        if (component && standing->Id() == charData.Id()) {
            object = &component->gameObject();
            view = standing;
            break;
        }
    }
    if (!object) {
        object = engine::Instantiate(charProfile.Template().Load(), _charactersRoot.Get());
        if (!object) return nullptr;  // logged by the template load
        // Named for the character, so scripts and bug reports can tell the characters apart.
        object->SetName(charProfile.Id());
        view = object->GetComponent<ICharacterView>();
    }

    // Read once, so that position and rotation come from the same source: the profile's spawn
    // point the first time, the saved values afterwards. A character that was already standing is
    // moved as well.
    const bool first = charData.IsFirstSpawn();
    object->transform().SetPositionAndRotation(first ? charProfile.FirstSpawnPoint() : charData.Pos(),
                                               engine::Quaternion::Euler(first ? charProfile.FirstSpawnPointRot() : charData.Rot()));
    if (view) {
        view->SetProfile(charProfile);
        // The player data object may also implement IPlayerLogic, as the component bound in
        // GameCompositionRoot does for both. The cast gives null when it does not, or when pd is
        // null.
        view->Setup(pd, gd, dynamic_cast<IPlayerLogic*>(pd));
    } else {
        engine::Log::Error("The template of character '" + charData.Id() + "' has no character view");
    }
    // A character healing in a building stays out of sight until it comes out.
    object->SetActive(charData.HealingBuildingId().Value().empty());

    // A reused character may be in the cache from an earlier call, or may have stood in the scene
    // without being in it. Adding it when absent keeps one entry an object and lets
    // ClearLocationCharacters reach new and reused characters alike.
    bool cached = false;
    for (auto& known : charObjsCache) cached |= known.Get() == object;
    if (!cached) charObjsCache.emplace_back(object);
    return object;
}

// DestroyNow matters here: CreateCharacter looks for a standing view with the same id, and one
// still waiting to be destroyed would be taken for the character to reuse.
void GameFactory::ClearLocationCharacters() {
    for (auto& character : charObjsCache) {
        if (engine::GameObject* object = character.Get()) scene().DestroyNow(*object);
    }
    charObjsCache.clear();
}

// Places trunk number index of total on an even ring around basePos, at height 0 whatever
// basePos.y is. With total 4, index 1, radius 2 and a base at x 10, z 5, the angle is 90 degrees
// and the trunk stands at x 10, z 7.
engine::GameObject* GameFactory::CreateMilitantStump(int index, engine::Vector3 basePos, int total, float spawnRadius) {
    // Looked up once and kept for later trunks. The fallback below is kept in the same member, so
    // while it lives the named root is not searched for again.
    if (!animalsRoot) animalsRoot = scene().Find(kAnimalsRootPath, true);
    // Without that root the trunks stand in the home camp's part of the stage, so they stay with
    // the camp.
    if (!animalsRoot && _stageRoot3D) animalsRoot = _stageRoot3D->Find(kCampPartPath);
    if (!animalsRoot) engine::Log::Warning("No object '" + std::string(kAnimalsRootPath) + "' for the trunks; they go to the scene's top");
    // A ring of no trunks is one trunk at angle 0 rather than a division by zero.
    const float angle = static_cast<float>(index) * 360.f / static_cast<float>(total > 0 ? total : 1) * engine::Mathf::Deg2Rad;
    const engine::Vector3 at{basePos.x + std::cos(angle) * spawnRadius, 0.f, basePos.z + std::sin(angle) * spawnRadius};
    engine::GameObject* trunk = engine::Instantiate(cinematicTrunkTemplate.Load(), engine::Placement{animalsRoot.Get(), at});
    if (!trunk) return nullptr;
    // A local rotation, so it is relative to the root. The trunks face the same way rather than
    // towards the middle of the ring.
    trunk->transform().SetLocalEulerAngles({0.f, 180.f, 0.f});
    return trunk;
}

// --- flying icons ------------------------------------------------------------------------------

void GameFactory::CreateCollectedResources(std::vector<engine::SpriteRef> takenItemSprites, std::vector<int> takenItemCounts,
                                           engine::Vector3 coreResourcePos, engine::Ref<engine::Transform> targetPoint,
                                           float scaleFactor) {
    // The lists are moved into the coroutine's own parameters because it runs on after this call
    // has returned and the caller's values are gone.
    StartRoutine(CollectedResources(std::move(takenItemSprites), std::move(takenItemCounts), coreResourcePos, targetPoint,
                                    scaleFactor));
}

// Polls while a battle state lasts, then launches the icons one after another with a pause between
// them. The target is a Ref, as it may be destroyed during these waits.
engine::Task<> GameFactory::CollectedResources(std::vector<engine::SpriteRef> sprites, std::vector<int> counts,
                                               engine::Vector3 corePos, engine::Ref<engine::Transform> target,
                                               float scaleFactor) {
    // The icons wait for the battle screen to go, and for the camp to show.
    bool waitedForBattle = false;
    for (;;) {
        // With no controller the state counts as AdventureMap, which needs no wait, so the icons
        // start at once.
        const GameState state = _gameController ? _gameController->CurrentState() : GameState::AdventureMap;
        if (state == GameState::Battle || state == GameState::BattlePvP) {
            waitedForBattle = true;
            co_await engine::Delay(kStatePollMs);
            continue;
        }
        // In the camp one more pause comes first, of kAfterBattleMs if a battle was waited out and
        // kStatePollMs if not. Other states outside battle go straight to the launch.
        if (state == GameState::Location) {
            co_await engine::Delay(waitedForBattle ? kAfterBattleMs : kStatePollMs);
        }
        break;
    }
    for (size_t i = 0; i < sprites.size(); ++i) {
        // A sprite without a count is not launched, nor is one whose count is zero or less. Three
        // sprites A, B, C with counts 2 and 1 give A, A, B; counts beyond the last sprite are
        // ignored.
        const int copies = i < counts.size() ? counts[i] : 0;
        for (int k = 0; k < copies; ++k) {
            LaunchIcon(sprites[i], corePos, target, scaleFactor);
            co_await engine::Delay(kBetweenIconsMs);
        }
    }
}

// Runs two tweens in a row: a hop from corePos to a landing point beside it, then a shrinking
// flight to the target, after which the icon destroys itself.
void GameFactory::LaunchIcon(const engine::SpriteRef& sprite, engine::Vector3 corePos, engine::Ref<engine::Transform> target,
                             float scaleFactor) {
    engine::Vector2 pixels{1.f, 1.f};
    // A sprite whose size is unknown or not positive counts as 1 by 1, which keeps the division
    // below away from zero.
    if (!engine::UISystem::SpriteSize(sprite.path, pixels) || pixels.x <= 0.f || pixels.y <= 0.f) pixels = {1.f, 1.f};
    // Scales the larger side to kIconLargerSide and keeps the proportions: for 200 by 100 pixels
    // the width becomes kIconLargerSide and the height half of it.
    const float fit = kIconLargerSide / std::max(pixels.x, pixels.y);
    const engine::Vector2 size{pixels.x * fit, pixels.y * fit};

    engine::GameObject* icon = engine::Instantiate(_resourceCollectedTemplate.Load());
    if (!icon) return;  // logged by the template load
    icon->SetActive(true);
    if (auto* renderer = icon->GetComponent<engine::SpriteRenderer>()) renderer->SetSprite(sprite.path);
    engine::Transform& tr = icon->transform();
    tr.SetPosition(corePos);
    const engine::Vector3 startScale{kIconScale * scaleFactor * size.x, kIconScale * scaleFactor * size.y, 0.f};
    tr.SetLocalScale(startScale);

    engine::Random& random = engine::Random::Shared();
    // The vector is brought to length one below, so radius does not affect the distance: landing
    // points lie on the circle of kLandingRadius, in the direction of turn. A radius too small to
    // normalise gives a zero vector, and the icon hops on the spot.
    const float radius = std::sqrt(random.value());
    const float turn = random.Range(0.f, 2.f * std::numbers::pi_v<float>);
    engine::Vector2 d{radius * std::cos(turn), radius * std::sin(turn)};
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    d = length > 1e-5f ? engine::Vector2{d.x / length, d.y / length} : engine::Vector2{};
    const engine::Vector3 landing{kLandingRadius * d.x, 0.f, kLandingRadius * d.y};

    // The callbacks hold a Ref and test it, because the icon can be destroyed while a tween still
    // has steps to run.
    engine::Ref<engine::Transform> iconTr(&tr);
    engine::Tween::Value(&tr, 0.f, 1.f, kHopSeconds,
                         [iconTr, corePos, landing](float t) {
                             if (!iconTr) return;
                             // Moves evenly along the ground while the sine adds the arc: nothing
                             // at t 0, kHopHeight at t 0.5, and nothing again at t 1, so the icon
                             // lands at the height it started from.
                             engine::Vector3 p = corePos + landing * t;
                             p.y += kHopHeight * std::sin(std::numbers::pi_v<float> * t);
                             iconTr->SetPosition(p);
                         })
        .SetEase(engine::Ease::Linear)
        .OnComplete(&tr, [iconTr, target, startScale] {
            if (!iconTr) return;
            // Read when the hop has ended, so the flight sets out from where the icon really is.
            const engine::Vector3 start = iconTr->position();
            engine::Tween::Value(iconTr.Get(), 0.f, 1.f, kFlightSeconds,
                                 [iconTr, target, start, startScale](float raw) {
                                     if (!iconTr) return;
                                     // The InBack ease dips below 0 before it rises. Clamping
                                     // holds the icon still during the dip instead of moving it
                                     // away from the target and making it larger than its start
                                     // scale.
                                     const float t = std::clamp(raw, 0.f, 1.f);
                                     // The target's position is read at each step, so a moving
                                     // target is still reached. If the target is gone, the end
                                     // equals the start and the icon shrinks where it landed.
                                     const engine::Vector3 end = target ? target->position() : start;
                                     iconTr->SetPosition(start + (end - start) * t);
                                     // Full size at t 0, down to startScale times 1 -
                                     // kFlightShrink on arrival.
                                     iconTr->SetLocalScale(startScale * (1.f - kFlightShrink * t));
                                 })
                .SetEase(engine::Ease::InBack)
                .SetDelay(kFlightDelay)
                .OnComplete(iconTr.Get(), [iconTr] {
                    // The scene is reached through the icon and not through the factory: these
                    // callbacks capture no this, so they do not depend on the factory still being
                    // alive.
                    if (iconTr) iconTr->gameObject().scene().Destroy(iconTr->gameObject());
                });
        });
}

// The strings are the names the fields are known by in the engine's reflection, so data stored
// under a name is cut off if its string changes. The roots from SetRoots and the services from
// Inject and Setup are not listed, as they are assigned at run time.
void GameFactory::Reflect(engine::Fields& f) {
    f("_stageRoot3D", _stageRoot3D);
    f("_stageRootUI", _stageRootUI);
    f("_rootCommonUI", _rootCommonUI);
    f("_hintPointerTemplate", _hintPointerTemplate);
    f("cinematicTrunkTemplate", cinematicTrunkTemplate);
    f("buildingDynTitleTemplate", buildingDynTitleTemplate);
    f("orderTargetIconTemplate", orderTargetIconTemplate);
    f("orderTargetProgressLineTemplate", orderTargetProgressLineTemplate);
    f("_resourceCollectedTemplate", _resourceCollectedTemplate);
    f("_hardCoinsIcon", _hardCoinsIcon);
}

} // namespace game
