/*
 * Drives the scripted points of the first map. The boss, the bridge and the stumps take their
 * state from named player parameters when they start or are set up, and a beaten stump writes its
 * parameter back. The bandits, the hero and the broken bridge talk first, and their dialogue
 * handlers decide what follows, including whether the caller's callback runs. Those handlers hold
 * a Ref to the point, since it may be destroyed while the dialogue is open.
 */
#include "map/MapStoryPoints.h"

#include <cmath>

#include "core/IDialogueSystem.h"
#include "core/IGameController.h"
#include "core/camera/CameraController2.h"
#include "data/records/CharacterData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "map/IMapPoiHost.h"
#include "map/MapTile.h"

namespace game {

namespace {
constexpr float kTileHalf = 1.f;  // map tiles are two units square

// Without player logic each parameter reads 0, which means a hidden boss, a broken bridge and no
// stumps.
int StoryParameter(const MapServices& services, const char* name) {
    return services.playerLogic ? services.playerLogic->GetParameterValueInt(name) : 0;
}
} // namespace

// --- the boss ----------------------------------------------------------------------------------------

void MapPointOfInterestAdvMap1_Boss1::OnStart() {
    Inject();
    if (StoryParameter(_services, MY_STATUS_TOKEN) == 0) gameObject().SetActive(false);
}

// --- the bandits by the ruins ------------------------------------------------------------------------

bool MapPointOfInterestBanditNearRuins::GroupDressedForBattle() const {
    if (!_services.playerData) return false;
    // One character lacking either piece fails the whole group. Null entries are skipped, so a
    // list without characters counts as dressed.
    for (const CharacterData* character : _services.playerData->Characters()) {
        if (!character) continue;
        // A worn-out piece still counts as worn.
        if (!character->Equipment().HasEquipment(EquipmentType::BattleTrousers, false)) return false;
        if (!character->Equipment().HasEquipment(EquipmentType::BattleJacket, false)) return false;
    }
    return true;
}

void MapPointOfInterestBanditNearRuins::Interact(std::function<void()> callback) {
    Inject();
    if (!_services.dialogueSystem) return;
    // Read once, before the talk: the same value goes to the dialogue and into the answer handler,
    // so equipment changed in between does not alter the outcome.
    const bool dressed = GroupDressedForBattle();
    engine::Ref<MapPointOfInterestBanditNearRuins> self(this);
    _services.dialogueSystem->StartDialogue(
        kDialogueId, [self] { if (self) ResetTargetForAllCameras(self->scene()); },
        [self, dressed, callback](int choice) {
            if (!self) return;
            self->SendOnInteractedEvent();
            // Only answer 1 from a dressed group continues through the callback. Answer 0 from a
            // dressed group, or answer 1 from an undressed one, opens location 0 and leaves the
            // callback uncalled.
            if (dressed && choice == 1) {
                if (callback) callback();
                return;
            }
            if (self->_services.gameController) self->_services.gameController->OpenLocation(0, {});
        },
        dressed, true, false);
}

// --- the bridge --------------------------------------------------------------------------------------

bool MapPointOfInterestBrokenBridge::IsRepaired() const {
    return StoryParameter(_services, BRIDGE_IS_REPAIRED_STATUS_TOKEN) != 0;
}

void MapPointOfInterestBrokenBridge::Setup(IMapPoiHost* mapController) {
    MapPointOfInterestLocation::Setup(mapController);
    Inject();
    // Needs the Inject above: a bridge without player logic would read as broken whatever the
    // story says.
    const bool repaired = IsRepaired();
    // Each slot is checked by itself, so a bridge with one state object, or none, still gets its
    // tile opened below.
    if (objectStates.size() > 0 && objectStates[0]) objectStates[0]->SetActive(!repaired);
    if (objectStates.size() > 1 && objectStates[1]) objectStates[1]->SetActive(repaired);
    if (!repaired) return;
    // The repaired bridge is road: its tile no longer stands in the van's way.
    if (MapTile* tile = TileBeneath()) {
        if (auto* collider = tile->GetComponent<engine::Collider>()) collider->SetEnabled(false);
    }
}

MapTile* MapPointOfInterestBrokenBridge::TileBeneath() const {
    if (MapTile* parent = GetComponentInParent<MapTile>(true)) return parent;
    // A point kept apart from the tiles stands on the tile whose square holds it.
    const engine::Vector3 at = transform().position();
    for (MapTile* tile : scene().FindAll<MapTile>(true)) {
        const engine::Vector3 centre = tile->transform().position();
        // Height is ignored and the bounds are strict: a tile centred on x 4 holds points between
        // 3 and 5, but not one at exactly 5.
        if (std::abs(centre.x - at.x) < kTileHalf && std::abs(centre.z - at.z) < kTileHalf) return tile;
    }
    return nullptr;
}

void MapPointOfInterestBrokenBridge::OpenMap() {
    Inject();
    // The saved map moves on before the opening, which takes no index of its own.
    if (_services.playerLogic) _services.playerLogic->SetNextAdventureMap();
    if (_services.gameController) _services.gameController->OpenAdventureMap();
}

void MapPointOfInterestBrokenBridge::AfterDialogue(const std::function<void()>& callback) {
    ResetTargetForAllCameras(scene());
    // The dialogue's end and its last line's choice both land here: the camp by the river opens
    // once, on the first of them.
    const bool first = !_isVisited;
    // The flag above is read before this call, because a visit that sets _isVisited would make the
    // first ending look like the second and the camp would stay closed.
    DoVisit();
    if (first) OpenLocation();
    if (callback) callback();
}

void MapPointOfInterestBrokenBridge::Interact(std::function<void()> callback) {
    Inject();
    // A repaired bridge skips the dialogue and leaves the point for the next map, so the callback
    // is not run.
    if (IsRepaired()) {
        OpenMap();
        return;
    }
    if (!_services.dialogueSystem) return;
    engine::Ref<MapPointOfInterestBrokenBridge> self(this);
    auto after = [self, callback] {
        if (self) self->AfterDialogue(callback);
    };
    // Both handlers get their own copy of the same ending, and the answer's number is ignored.
    _services.dialogueSystem->StartDialogue(kDialogueId, after, [after](int) { after(); }, true, true, true);
}

void MapPointOfInterestBrokenBridge::Reflect(engine::Fields& f) {
    MapPointOfInterestLocation::Reflect(f);
    f("_adventureMapIndex", _adventureMapIndex);
    f("objectStates", objectStates);
}

// --- the hero ----------------------------------------------------------------------------------------

void MapPointOfInterestRizezevu::OnCreate() {
    // The template names the hero's point; no default id is made for him.
    Inject();
}

void MapPointOfInterestRizezevu::Interact(std::function<void()> callback) {
    Inject();
    if (!_services.dialogueSystem) return;
    engine::Ref<MapPointOfInterestRizezevu> self(this);
    _services.dialogueSystem->StartDialogue(
        kDialogueId, [self] { if (self) ResetTargetForAllCameras(self->scene()); },
        [self, callback](int choice) {
            if (!self) return;
            self->SendOnInteractedEvent();
            // Any other answer still counts as an interaction, as the event is already sent, but
            // the hero stays out and no fight follows.
            if (choice != 1) return;
            // He joins before the callback runs, so that what it starts already finds him in the
            // group.
            if (self->_services.playerLogic) self->_services.playerLogic->AddCharacterRizezevuWithFullEquip();
            if (callback) callback();
        },
        true, false, false);
}

// --- the ruins ---------------------------------------------------------------------------------------

BasePopup* MapPointOfInterestRuins::OpenInteractionPopup() {
    if (_isVisited) {
        // No popup will open for visited ruins, so the player is released here instead of being
        // left locked.
        if (_mapController) _mapController->UnlockPlayer();
        return nullptr;
    }
    return MapPointOfInterestResource::OpenInteractionPopup();
}

// The loot is handed out on this path alone; DoVisited hides the heaps in the same way but takes
// no resources.
void MapPointOfInterestRuins::DoVisit() {
    TakeResources();
    HideObjects();
    BaseVisit(false);
}

void MapPointOfInterestRuins::DoVisited() {
    HideObjects();
    BaseVisit(false);
}

void MapPointOfInterestRuins::HideObjects() {
    for (const engine::Ref<engine::GameObject>& object : _objectsToHide) {
        // A heap may be destroyed already or never assigned, which leaves its Ref empty.
        if (object) object->SetActive(false);
    }
}

void MapPointOfInterestRuins::Reflect(engine::Fields& f) {
    MapPointOfInterestResource::Reflect(f);
    f("_objectsToHide", _objectsToHide);
}

// --- the stumps at the castle ------------------------------------------------------------------------

void MapPointOfInterestStumpAttackingCastle::OnStart() {
    Inject();
    // Only the value 1 shows the stump: 0, before the attack, and 2, after the victory, both
    // switch it off.
    const bool attacking = StoryParameter(_services, MY_STATUS_TOKEN) == kAttacking;
    gameObject().SetActive(attacking);
    // Sets the same animator flag as OnActivate, half a second later; setting it twice changes
    // nothing more.
    if (attacking) CallLater("StartAttackingAni", 0.5, [this] { StartAttackingAni(); });
}

void MapPointOfInterestStumpAttackingCastle::OnActivate() {
    MapPointOfInterestEnemy::OnActivate();
    StartAttackingAni();
}

void MapPointOfInterestStumpAttackingCastle::StartAttackingAni() {
    engine::GameObject* view = trunkView.Get();
    if (!view) return;
    if (engine::Animator* animator = view->GetComponentInChildren<engine::Animator>(true)) animator->SetBool("Attacking", true);
}

void MapPointOfInterestStumpAttackingCastle::Interact(std::function<void()> callback) {
    Inject();
    // The hero fights this battle beside the group.
    if (_services.playerLogic) _services.playerLogic->AddCharacterRizezevuWithFullEquip();
    if (callback) callback();
}

void MapPointOfInterestStumpAttackingCastle::DoVisit() {
    // Calls the resource point's visit directly, passing over any version that
    // MapPointOfInterestEnemy has.
    MapPointOfInterestResource::DoVisit();
    if (_services.playerLogic) {
        // With the parameter at 2, the test in OnStart fails for stumps that start later, so they
        // stay away too.
        _services.playerLogic->SetParameter(MY_STATUS_TOKEN, std::to_string(kBeaten), true);
        _services.playerLogic->RemoveCharacterRizezevuWithFullEquip();
    }
    for (MapPointOfInterestStumpAttackingCastle* other : scene().FindAll<MapPointOfInterestStumpAttackingCastle>(true)) {
        // The others are only switched off, not destroyed; this one is left to the visit made
        // above.
        if (other != this) other->gameObject().SetActive(false);
    }
}

void MapPointOfInterestStumpAttackingCastle::Reflect(engine::Fields& f) {
    MapPointOfInterestEnemy::Reflect(f);
    f("trunkView", trunkView);
}

} // namespace game
