/*
 * Runs a raid on a rival's camp, from building the battleground to carrying off the loot.
 * SetupEnvironment copies the player's own camp scenery and shuffles its buildings, and
 * InitStatePvP then makes the rival's fighters and stands them at those buildings. The camp's
 * turns, the swaps and the fighters' places all draw from _seed, so it must be set before any of
 * them. ProcessWinLose records the result; when the results close, a win leads to the storage, a
 * tap on it, the loot popup and the way home, while a loss goes straight to carrying the wounded
 * home.
 */
#include "battle/pvp/BattlePvPController.h"

#include <algorithm>
#include <memory>

#include "battle/BattleUnitPlaceController.h"
#include "battle/IBattleUI.h"
#include "battle/UnitController.h"
#include "battle/pvp/IPvPLootPopup.h"
#include "battle/pvp/PvPCampScenery.h"
#include "core/CommonEvent.h"
#include "core/GameContextRoot.h"
#include "core/IGameController.h"
#include "core/IUISystem.h"
#include "core/camera/CameraController2.h"
#include "core/popups/BasePopup.h"
#include "data/hints/IHintSystem.h"
#include "data/items/BuildingProfile.h"
#include "data/items/CharacterProfile.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/items/ItemProfile.h"
#include "data/items/MobProfile.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "data/saves/PvPData.h"
#include "engine/camera/Camera.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "location/BuildingView.h"
#include "location/ResourceView.h"
#include "location/Stage3d.h"
#include "location/generator/LocationGenerator2.h"
#include "map/MapPointOfInterestPvPOpponent.h"

namespace game {

namespace {

// Folds the id in byte by byte and then mixes in the number of battles. The same point and count
// give the same seed, so a raid can be rebuilt alike, while another count at that point gives a
// different one. With a count of 0 the hash of the id is used alone.
uint64_t PvPBattleSeed(const std::string& poiId, int battlesCount) {
    uint64_t h = 14695981039346656037ull;
    // Reading the characters as unsigned keeps the result the same where plain char is signed.
    for (unsigned char c : poiId) h = (h ^ c) * 1099511628211ull;
    return h ^ (static_cast<uint64_t>(static_cast<uint32_t>(battlesCount)) * 0x9E3779B97F4A7C15ull);
}

// The first object of that name on or below the root, inactive ones included.
engine::GameObject* FindDeepPvP(engine::GameObject& root, std::string_view name) {
    if (root.GetName() == name) return &root;
    // Goes depth first, so a match deep inside an earlier child is found before a later direct
    // child.
    for (size_t i = 0; i < root.transform().childCount(); ++i) {
        if (engine::GameObject* found = FindDeepPvP(root.transform().GetChild(i)->gameObject(), name)) return found;
    }
    return nullptr;
}

// The child path from `from` down to `to`; empty when `to` is not below `from`.
std::string PathBelowPvP(const engine::Transform& from, const engine::Transform* to) {
    std::string path;
    // Climbs from the bottom and puts each name in front: for a point C under B under `from` the
    // path grows from "C" to "B/C". Reaching a root without meeting `from` gives an empty path,
    // and so does `to` being `from` itself.
    for (const engine::Transform* t = to; t && t != &from; t = t->parent()) {
        path = path.empty() ? t->gameObject().GetName() : t->gameObject().GetName() + "/" + path;
        if (!t->parent()) return {};
    }
    return path;
}

// Marks the copies of the camp's buildings and resources for the raid.
void MarkCampCopyPvP(const engine::GameObject& original, engine::GameObject& copy) {
    if (const auto* building = original.GetComponent<BuildingView>()) {
        auto* marker = copy.AddComponent<PvPCampBuilding>();
        const BuildingProfile* profile = building->BuildingProfile();
        // The craft point belongs to the original building, so the copy needs its own counterpart,
        // found by the same child path. If there is no path, the marker gets null and the building
        // is passed over when fighters are placed.
        engine::Transform* craftPoint = nullptr;
        if (engine::Transform* point = building->CraftPoint()) {
            const std::string path = PathBelowPvP(original.transform(), point);
            craftPoint = path.empty() ? nullptr : copy.transform().Find(path);
        }
        marker->Set(profile ? profile->Id() : std::string(), craftPoint);
    }
    if (original.GetComponent<ResourceView>()) copy.AddComponent<PvPCampResource>();
}

float EffectOfPvP(const ItemPtr& item, EffectType type) {
    // An empty slot or an item without an equipment profile counts as 0, so callers can add up
    // values without checks.
    const auto* profile = item ? dynamic_cast<const EquipmentItemProfile*>(item->ItemProfile()) : nullptr;
    return profile ? profile->GetEffectValue(type) : 0.f;
}

} // namespace

// --- set-up ---------------------------------------------------------------------------------------

void BattlePvPController::Setup(MapPointOfInterest* poi) {
    _poi = poi;
    _resultReported = false;
    _poiInfo = dynamic_cast<MapPointOfInterestPvPOpponent*>(poi);
    // A point of another kind leaves no opponent; the raid then has no rival fighters and no
    // reward.
    _opponent = _poiInfo ? _poiInfo->Opponent() : nullptr;
    _uiSystem = GameContextRoot::Services().TryResolve<IUISystem>();
    Inject();
    // Zero means no seed was chosen, so one set beforehand is kept. It is settled ahead of
    // CommonSetup because the scenery and the fighters' places depend on it.
    if (_seed == 0) _seed = PvPBattleSeed(poi ? poi->Id() : std::string(), _playerData ? _playerData->BattlesCount() : 0);
    CommonSetup();
    CommonEvent::SendEvent("BattlePvPStart", {"poi_name", poi ? poi->Name() : std::string()});
}

void BattlePvPController::SetupEnvironment() {
    for (size_t i = 0; i < envSchemes.size(); ++i) {
        // The first scheme serves as the ground for the camp; the others are switched off.
        if (engine::GameObject* scheme = envSchemes[i].Get()) scheme->SetActive(i == 0);
    }
    if (envSchemes.empty() || !envSchemes[0]) {
        engine::Log::Error("The raid's battle has no environment to build the rival's camp in");
        return;
    }
    // The order matters: CopyCamp builds under envRoot and fills _buildings, which
    // ShuffleBuildings then rearranges.
    envRoot = &envSchemes[0]->transform();
    CopyCamp();
    ShuffleBuildings();
}

void BattlePvPController::CopyCamp() {
    _buildings.clear();
    engine::Transform* root = envRoot.Get();
    if (!root) return;
    Stage3d* stage = scene().FindFirst<Stage3d>(true);
    if (!stage) {
        engine::Log::Error("Cannot find stage 3d root.");
        return;
    }
    // Each user of the seed alters it with a constant of its own, so the turns here, the swaps and
    // the fighters' places follow separate random sequences.
    engine::Random random(_seed ^ 0x5DEECE66Dull);
    const auto place = [&](engine::GameObject* copy) {
        if (!copy) return;
        copy->transform().SetPosition({});
        // The upper bound is exclusive, so the copy is turned by 0, 90, 180 or 270 degrees. Each
        // copied part draws its own turn.
        copy->transform().SetEulerAngles({0.f, 90.f * static_cast<float>(random.Range(0, 4)), 0.f});
    };
    // The ground the camp stands on: the generated one where the camp is set on a map tile, else
    // the home camp's ground with its trees and stones.
    LocationGenerator2* generator = stage->gameObject().GetComponentInChildren<LocationGenerator2>(true);
    engine::Transform* generated = generator ? generator->transform().parent() : nullptr;
    // A generated ground that is switched off is not in use, so the home camp's parts are taken
    // instead.
    if (generated && generated->gameObject().activeSelf()) {
        place(CopyCampScenery(generated->gameObject(), *root, MarkCampCopyPvP));
    } else if (engine::GameObject* camp = FindDeepPvP(stage->gameObject(), "Camp")) {
        for (const char* part : {"Ground", "Resources"}) {
            engine::Transform* found = camp->transform().Find(part);
            if (found) place(CopyCampScenery(found->gameObject(), *root, MarkCampCopyPvP));
        }
    } else {
        engine::Log::Error("Cannot find generated location for this PvP battle environment.");
    }
    engine::GameObject* buildings = FindDeepPvP(stage->gameObject(), "Buildings");
    // Without buildings the ground remains, but _buildings stays empty: there is no storage to tap
    // and no place of work for the fighters.
    if (!buildings) {
        engine::Log::Error("Cannot find buildings on the location for this PvP battle environment.");
        return;
    }
    engine::GameObject* copy = CopyCampScenery(*buildings, *root, MarkCampCopyPvP);
    place(copy);
    if (!copy) return;
    for (PvPCampBuilding* building : copy->GetComponentsInChildren<PvPCampBuilding>(true)) {
        // Set after the whole group was turned, so the buildings share one yaw whatever turn the
        // group drew.
        building->transform().SetEulerAngles({0.f, -45.f, 0.f});
        _buildings.emplace_back(building);
    }
}

// Exchanges positions in pairs, so the same spots stay occupied and just their buildings change. A
// draw that picks one building twice leaves it where it is.
void BattlePvPController::ShuffleBuildings() {
    if (_buildings.empty()) return;
    engine::Random random(_seed ^ 0xB5297A4Dull);
    const int n = static_cast<int>(_buildings.size());
    for (int i = 0; i < kSwaps; ++i) {
        PvPCampBuilding* a = _buildings[static_cast<size_t>(random.Range(0, n))].Get();
        PvPCampBuilding* b = _buildings[static_cast<size_t>(random.Range(0, n))].Get();
        if (!a || !b) continue;
        const engine::Vector3 pa = a->transform().position();
        a->transform().SetPosition(b->transform().position());
        b->transform().SetPosition(pa);
        if (engine::Transform* root = envRoot.Get()) {
            // A building may now stand where another of a different size stood, so trees and
            // stones near both spots are removed.
            ClearResourcesAround(*root, a->transform().position(), 2.f);
            ClearResourcesAround(*root, b->transform().position(), 2.f);
        }
    }
}

void BattlePvPController::ClearResourcesAround(engine::Transform& root, engine::Vector3 centre, float radius) {
    for (PvPCampResource* resource : root.gameObject().GetComponentsInChildren<PvPCampResource>(true)) {
        engine::Vector3 d = resource->transform().position() - centre;
        // Height is left out: a resource 1.5 units away on the ground and 3 units lower still
        // counts as near for a radius of 2. One at exactly the radius stays.
        d.y = 0.f;
        // An object marked for destruction can still be found by a later swap, so it is not
        // destroyed twice.
        if (d.magnitude() < radius && !resource->gameObject().IsDestroyPending()) resource->scene().Destroy(resource->gameObject());
    }
}

void BattlePvPController::SetupCamera() {
    CameraController2* rig = _cameraController.Get();
    // Read before the base set-up, which may change them, so that they can be put back afterwards.
    const engine::Vector2 limits = rig ? rig->MinMaxZoom() : engine::Vector2{};
    BattleController::SetupCamera();
    // The raid's rig keeps its own zoom limits: the rival's camp is bigger than a battle ground.
    if (rig) rig->SetMinMaxZoom(limits.x, limits.y);
}

// Leaves out the buildings whose objects are gone, so callers get pointers they can use at once
// but should not keep.
std::vector<PvPCampBuilding*> BattlePvPController::Buildings() const {
    std::vector<PvPCampBuilding*> out;
    for (const auto& building : _buildings) {
        if (PvPCampBuilding* b = building.Get()) out.push_back(b);
    }
    return out;
}

PvPCampBuilding* BattlePvPController::Storage() const {
    for (PvPCampBuilding* building : Buildings()) {
        // A storage that is switched off, itself or through a parent, cannot be tapped and does
        // not count.
        if (building->ProfileId() == kStorageProfileId && building->gameObject().activeInHierarchy()) return building;
    }
    return nullptr;
}

// --- the fight ------------------------------------------------------------------------------------

void BattlePvPController::_OnChangeState(int prevState, int newState) {
    BattleController::_OnChangeState(prevState, newState);
    if (newState != static_cast<int>(BattleStates::BattleProcess)) return;
    // The fighters drop their working look when the fight begins, not during the placement.
    for (UnitController* unit : EnemyUnits()) unit->SetBattleState();
}

void BattlePvPController::SetFirstReposInfo(std::vector<UnitController*> units, std::vector<UnitController*> enemyUnits,
                                            std::vector<BattleUnitPlaceController*> unitPlaces) {
    // The ids are collected first because the list is moved away in the base call below.
    std::vector<std::string> ids;
    for (UnitController* unit : units) {
        if (unit) ids.push_back(unit->Id());
    }
    BattleController::SetFirstReposInfo(std::move(units), std::move(enemyUnits), std::move(unitPlaces));
    if (_playerData) _playerData->PvPData().ChangeBattleState(PvPBattleState::BattleInProcess, std::move(ids));
}

void BattlePvPController::ProcessWinLose(bool win) {
    winResult = win;
    // The shared pointer in _opponent keeps the rival's data alive after its point is removed
    // below, so OpenLoot can still read the reward.
    if (MapPointOfInterestPvPOpponent* point = _poiInfo.Get()) point->DoBattle(-1.f);
    // The rating and the rival's leaving are saved with the battle, not when the results close:
    // a game killed on the results neither fights the same rival again nor loses the change.
    if (_playerLogic) _playerLogic->RemovePvPPoint(_opponent.get(), win);
    ProcessWinLoseCommon(win);
    CommonEvent::SendEvent("BattlePvPFinish",
                           {"poi_name", _poi ? _poi->Name() : std::string(), "win", win ? "True" : "False"});
}

std::vector<MapPointOfInterestRewardInfo> BattlePvPController::GetRewards() {
    std::vector<MapPointOfInterestRewardInfo> rewards;
    const std::shared_ptr<PvPDataReward> reward = _opponent ? _opponent->WinReward() : nullptr;
    if (!reward) return rewards;
    for (const ItemPtr& item : reward->Items()) {
        // Items without a profile cannot be listed and are skipped.
        if (!item || !item->ItemProfile()) continue;
        MapPointOfInterestRewardInfo info;
        info.ItemProfile = item->ItemProfile();
        info.Amount = item->Amount();
        rewards.push_back(info);
    }
    return rewards;
}

// --- after the fight: the loot --------------------------------------------------------------------

void BattlePvPController::OnBattleIsFinishedHandler() {
    IBattleUI* ui = _myUI.Get();
    if (!winResult) {
        if (ui) ui->SetShown(false);
        CarryTheWoundedHome();
        return;
    }
    // The screen stays up without its panels: its popup layers hold the loot popup.
    if (ui) ui->SetMode(BattleButtonsMode::Nothing, true);
    StartRoutine(ShowOpponentStorageAndWaitForTap(engine::Ref<BattlePvPController>(this)));
}

// Pans the camera to the storage, points a hint at it and then lets OnUpdate accept the tap. The
// controller is passed as a Ref because it may be destroyed while the routine waits, so self and
// the storage are checked again after each wait before they are used.
engine::Task<void> BattlePvPController::ShowOpponentStorageAndWaitForTap(engine::Ref<BattlePvPController> self) {
    PvPCampBuilding* storage = self->Storage();
    // Without a storage to tap the loot opens at once rather than wait for a tap that cannot come.
    if (!storage) {
        self->OpenLoot();
        co_return;
    }
    engine::Ref<PvPCampBuilding> target(storage);
    if (CameraController2* rig = self->_cameraController.Get()) {
        const engine::Vector3 start = rig->transform().position();
        float t = 0.f;
        while (t < kPanSeconds) {
            // The share of the pan time already spent: after a quarter of it, a move from x = 0 to
            // x = 8 stands at x = 2.
            const float f = std::clamp(t / kPanSeconds, 0.f, 1.f);
            if (!self || !target) co_return;
            if (CameraController2* r = self->_cameraController.Get()) {
                r->SetCameraPosition(start + (target->transform().position() - start) * f, true);
            }
            co_await engine::NextFrame();
            t += engine::Time::deltaTime();
        }
        if (self && target) {
            // The loop ends without a step at the full share, so the camera is set exactly onto
            // the storage here.
            if (CameraController2* r = self->_cameraController.Get()) r->SetCameraPosition(target->transform().position(), true);
        }
    }
    co_await engine::Delay(100);
    if (!self || !target) co_return;
    if (self->_hintSystem) self->_hintSystem->AddHintPointer(target->transform());
    // Set last, so a tap during the pan does nothing.
    self->_waitingForStorage = true;
}

void BattlePvPController::OnUpdate() {
    BattleController::OnUpdate();
    // The ray is cast just on the frame of a press, and not at all unless the raid is waiting for
    // the storage.
    if (!_waitingForStorage || !engine::Input::GetMouseButtonDown(0)) return;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    engine::RaycastHit hit;
    // Triggers (the box that clears the places) are not what the player taps.
    if (engine::Physics::Raycast(camera->ScreenPointToRay(engine::Input::mousePosition()), hit, engine::Physics::Infinity,
                                 engine::Physics::DefaultRaycastLayers, engine::QueryTriggerInteraction::Ignore) &&
        hit.transform) {
        OnStorageTapped(&hit.transform->gameObject());
    }
}

// Takes the object under the tap and answers whether it opened the loot; any other object leaves
// the raid waiting.
bool BattlePvPController::OnStorageTapped(engine::GameObject* hit) {
    PvPCampBuilding* storage = Storage();
    if (!_waitingForStorage || !storage || !hit) return false;
    bool onStorage = false;
    // The collider that was hit may sit on a child of the storage, so the storage is looked for
    // among all its parents too.
    for (engine::Transform* t = &hit->transform(); t; t = t->parent()) onStorage = onStorage || t == &storage->transform();
    if (!onStorage) return false;
    // Cleared before the popup opens, so a further tap cannot open a second one.
    _waitingForStorage = false;
    if (_hintSystem) _hintSystem->RemoveHintPointer(nullptr, &storage->transform());
    OpenLoot();
    return true;
}

void BattlePvPController::OpenLoot() {
    const std::shared_ptr<PvPDataReward> reward = _opponent ? _opponent->WinReward() : nullptr;
    BasePopup* popup = _uiSystem ? _uiSystem->OpenPopup<BasePopup>(IPvPLootPopup::kPath, {reward}) : nullptr;
    if (!popup) {
        // Nothing to choose from: the group goes back to the map with what it had.
        if (_gameController) _gameController->OpenAdventureMap();
        return;
    }
    engine::Ref<BattlePvPController> self(this);
    engine::Ref<BasePopup> opened(popup);
    // Both are captured as Refs: a popup that closes after the controller is gone does nothing,
    // and one already destroyed arrives in OnLootClosed as null.
    popup->OnClose().Subscribe([self, opened] {
        if (self) self->OnLootClosed(opened.Get());
    }).AddTo(popup);
}

// A null popup, or one that is not a loot popup, counts as nothing chosen and leads back to the
// adventure map.
void BattlePvPController::OnLootClosed(BasePopup* popup) {
    if (IBattleUI* ui = _myUI.Get()) ui->SetShown(false);
    std::vector<std::shared_ptr<PvPStealItemsByChar>> loot;
    if (auto* lootPopup = dynamic_cast<IPvPLootPopup*>(popup)) {
        // Only the characters that carry something: an empty entry would keep the raid's loot
        // waiting for a delivery that never comes.
        for (auto& entry : lootPopup->TakeItemsByChar()) {
            if (entry && !entry->Items().empty()) loot.push_back(std::move(entry));
        }
    }
    if (!_gameController) return;
    if (loot.empty()) {
        _gameController->OpenAdventureMap();
        return;
    }
    // The loot is handed to the saved raid state before the location changes, since this
    // controller belongs to the scene being left.
    if (_playerData) _playerData->PvPData().ChangeBattleState(PvPBattleState::RewardToStorage, std::move(loot));
    _gameController->OpenLocation(kHomeLocationIndex, {});
}

void BattlePvPController::Reflect(engine::Fields& f) { BattleController::Reflect(f); }

// --- the rival's fighters -------------------------------------------------------------------------

void InitStatePvP::SetupEnemyUnits() {
    // Makes one unit for each fighter of the rival and then moves as many as possible to the
    // camp's buildings. Without an opponent the enemy army stays empty.
    _enemyUnits.clear();
    auto* controller = dynamic_cast<BattlePvPController*>(Controller());
    const std::shared_ptr<PvPDataOpponent> opponent = controller ? controller->Opponent() : nullptr;
    if (!opponent) {
        engine::Log::Error("Cannot find pvp info about this opponent: " +
                           (controller && controller->Poi() ? controller->Poi()->Id() : std::string()));
        return;
    }
    const auto& foes = opponent->Enemies();
    for (size_t i = 0; i < foes.size(); ++i) {
        const PvPDataOpponentEnemy* foe = foes[i].get();
        if (!foe) continue;
        // A fighter and its start point share an index, so an empty entry leaves its point unused
        // and fighters beyond the last point are not made.
        if (i >= enemyInitPoints.size()) {
            engine::Log::Warning("No battle point left for a fighter of the rival");
            break;
        }
        const CharacterProfile* profile = nullptr;
        if (gameData) {
            for (const CharacterProfile* p : gameData->Characters()) {
                if (p && p->Id() == foe->CharacterId()) profile = p;
            }
        }
        // Rival fighters are characters too, so they are built from the player's unit template.
        UnitController* unit = CreateUnit(_playerUnitTemplate.Get(), enemyArmyRoot.Get());
        if (!unit) return;
        // Not tagged "Player": it fights the player's units.
        unit->gameObject().SetTag("Untagged");
        if (engine::Transform* point = enemyInitPoints[i].Get()) unit->transform().SetPosition(point->position());
        // Turned before Setup, which takes the yaw from the transform rather than from the
        // description.
        unit->transform().SetEulerAngles({0.f, 180.f, 0.f});
        BattleUnitDesc desc;
        desc.id = foe->CharacterId();
        desc.kind = BattleUnitKind::PvPFoe;
        desc.playerSide = false;
        // The profile's value loses its fraction, so 850.6 becomes 850; an unknown character
        // fights with 1000.
        desc.hp = desc.maxHp = desc.barFullHp = profile ? static_cast<float>(static_cast<int>(profile->FirstHPValue())) : 1000.f;
        desc.damage = EffectOfPvP(foe->WeaponItem(), EffectType::DamagePower);
        float defence = 0.f;
        for (const ItemPtr& armour : foe->ArmorItems()) defence += EffectOfPvP(armour, EffectType::DefencePower);
        // Rounded down once, after the sum: two pieces of 10.6 give 21, not 20.
        desc.flatDefence = static_cast<int>(defence);
        desc.movementSpeed = UnitController::kPvPFoeSpeed;
        desc.position = unit->transform().position();
        desc.yaw = 180.f;
        unit->Setup(desc, profile ? profile->IconSprite() : engine::SpriteRef());
        if (gameData) {
            auto mob = std::make_unique<MobPvPProfile>();
            // The unit takes ownership just when the profile could be filled; otherwise this one
            // is dropped and the unit has no mob profile.
            if (mob->Setup(foe->CharacterId(), foe->BattlePower(), *gameData)) unit->SetOwnMobProfile(std::move(mob));
        }
        _enemyUnits.push_back(unit);
    }
    // The fighters stand at work at the rival's buildings (a tent has no work) until the fight.
    std::vector<PvPCampBuilding*> candidates;
    for (PvPCampBuilding* building : controller->Buildings()) {
        if (building->ProfileId() != BattlePvPController::kTentProfileId) candidates.push_back(building);
    }
    engine::Random random(controller->Seed() ^ 0x2545F491ull);
    size_t next = 0;
    // Each drawn building leaves the list, so no two fighters share one. A building without a
    // craft point is used up without advancing to the next fighter, and fighters left over when
    // the list runs out keep their start points.
    while (next < _enemyUnits.size() && !candidates.empty()) {
        const size_t pick = static_cast<size_t>(random.Range(0, static_cast<int>(candidates.size())));
        PvPCampBuilding* building = candidates[pick];
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
        engine::Transform* craftPoint = building->CraftPoint();
        if (!craftPoint) continue;
        UnitController* unit = _enemyUnits[next++];
        unit->transform().SetPositionAndRotation(craftPoint->position(), craftPoint->rotation());
        // Setup copied the start point into the description, so the new place has to be written
        // there as well or it would disagree with the transform.
        unit->Desc().position = craftPoint->position();
        unit->Desc().yaw = craftPoint->eulerAngles().y;
    }
}

// --- clearing the places --------------------------------------------------------------------------

void BattleUnitPlacesCleaner::OnActivate() {
    CallLater("Clear", kClearAfterSeconds, [this] { Clear(); });
}

// Removes the camp's trees and stones that stand inside this object's box. It needs a box collider
// on the same object and a battle controller on it or above it, and without either it does
// nothing.
void BattleUnitPlacesCleaner::Clear() {
    auto* box = GetComponent<engine::BoxCollider>();
    BattleController* controller = GetComponentInParent<BattleController>(true);
    if (!box || !controller) return;
    const engine::Bounds bounds = box->bounds();
    for (PvPCampResource* resource : controller->gameObject().GetComponentsInChildren<PvPCampResource>(true)) {
        engine::Vector3 p = resource->transform().position();
        // Lifting the point to the middle height of the box makes this a test of the ground area,
        // so a resource standing lower or higher is cleared as well.
        p.y = bounds.center.y;
        if (bounds.Contains(p) && !resource->gameObject().IsDestroyPending()) resource->scene().Destroy(resource->gameObject());
    }
}

} // namespace game
