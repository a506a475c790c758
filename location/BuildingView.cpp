/*
 * Takes one building through placing, construction, use and upgrade by switching its child
 * objects, colliders and helper components on and off. The profile is looked up by id in the game
 * data, so OnCreate and OnStart both try to get the services first and the profile after them.
 * SetBuilt(true) is where set-up from a record and the delayed end of an upgrade effect meet: it
 * hides the site, swaps the colliders and destroys the placement ghost. The level picks the active
 * look, and the crafting point and crafting action are read from that look. Occupied grid cells
 * are claimed for a built building and released when it is destroyed.
 */
#include "location/BuildingView.h"

#include <utility>

#include <algorithm>

#include "core/CommonHelper.h"
#include "core/GameContextRoot.h"
#include "core/ICharacterView.h"
#include "core/popups/BasePopup.h"
#include "core/worldui/HintPointer.h"
#include "data/items/BuildingProfile.h"
#include "data/items/IGameData.h"
#include "data/records/BuildingData.h"
#include "engine/math/Mathf.h"
#include "engine/nav/DynamicObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "location/BuildingAction.h"
#include "location/BuildingHealing.h"
#include "location/BuildingSystem.h"
#include "location/ObjectDrag.h"
#include "location/PlaceableObject.h"
#include "location/PlaceableObjectMultParts.h"
#include "location/ResourceView.h"

namespace game {

// The entry "_buildingProfile" holds only the profile's id; the pointer is looked up from it by
// ResolveProfile.
void BuildingView::Reflect(engine::Fields& f) {
    f("_buildingProfile", _buildingProfileId);
    f("_id", _id);
    f("_entityTag", _entityTag);
    f("_selectionMark", _selectionMark);
    f("_level", _level);
    f("_upgradeLevels", _upgradeLevels);
    f("_buildingProcessCollider", _buildingProcessCollider);
    f("_hitCollider", _hitCollider);
    f("_buildingActionObject", _buildingActionObject);
    f("_buildingProcessObject", _buildingProcessObject);
    f("_buildingProcessVfx", _buildingProcessVfx);
    f("_buildingPopupPath", _buildingPopupPath);
    f("_craftPoint", _craftPoint);
    f("_buildPoint", _buildPoint);
    f("_useObjectInteractionPopup", _useObjectInteractionPopup);
    f("_objectInteractionIcon", _objectInteractionIcon);
    f("_craftOverrideIcon", _craftOverrideIcon);
    f("_interactionIconSize", _interactionIconSize);
    f("_isActionObjectAfterBuiltActive", _isActionObjectAfterBuiltActive);
    f("_craftingType", _craftingType);
    f("_isComplexVisual", _isComplexVisual);
    f("_isEnableToMove", _isEnableToMove);
    f("_isBuilt", _isBuilt);
}

// --- services and life -----------------------------------------------------------------------

void BuildingView::Inject() {
    // Services handed over through SetServices win; without this check OnCreate or OnStart would
    // replace them with the container's.
    if (_servicesGiven) return;
    GameContextRoot* root = scene().FindFirst<GameContextRoot>(true);
    if (!root) return;
    const engine::Container& services = root->container();
    if (services.IsBound<IGameData>()) _gameData = services.Resolve<IGameData>();
}

void BuildingView::SetServices(IGameData* gameData) {
    _gameData = gameData;
    _servicesGiven = true;
    // ResolveProfile returns early while a profile is cached, so the one from the former game data
    // has to be dropped first.
    _buildingProfile = nullptr;
    ResolveProfile();
}

void BuildingView::ResolveProfile() {
    // Repeated calls are harmless once the profile is found. Without an id or game data this
    // returns quietly, so the error below appears only when a real lookup fails.
    if (_buildingProfile || _buildingProfileId.empty() || !_gameData) return;
    _buildingProfile = _gameData->GetBuilding(_buildingProfileId);
    if (!_buildingProfile) engine::Log::Error("Building " + gameObject().GetPath() + " names no building profile '" + _buildingProfileId + "'");
}

const game::BuildingProfile* BuildingView::BuildingProfile() const {
    // The lookup also works before OnCreate has run, which is why the cached pointer is mutable. A
    // failed lookup is not remembered and is tried again at the next call.
    if (!_buildingProfile && _gameData && !_buildingProfileId.empty()) _buildingProfile = _gameData->GetBuilding(_buildingProfileId);
    return _buildingProfile;
}

const std::string& BuildingView::DynamicTitleTextId() const {
    // The function returns a reference, so the empty result needs a string that outlives the call.
    static const std::string none;
    const game::BuildingProfile* profile = BuildingProfile();
    return profile ? profile->Name() : none;
}

void BuildingView::OnCreate() {
    Inject();
    ResolveProfile();
    if (!_placeable) _placeable = GetComponent<PlaceableObject>();
}

void BuildingView::OnStart() {
    Inject();
    ResolveProfile();
    // The same object of the same scene file gets the same id in every run, so its record finds
    // it again.
    if (_id.empty()) _id = CommonHelper::GetSceneObjectId(transform());
    // While there is a ghost the building is still being placed, so the collider swap waits for
    // OnPlaced. Without one it already stands, and if built it claims its cells here.
    if (PlaceableObject* ghost = _placeable.Get()) {
        // Once, whether the ghost came with the template or was added before this start.
        ghost->OnPlaced.Remove(this, &BuildingView::OnPlaced);
        ghost->OnPlaced.Add(this, &BuildingView::OnPlaced);
    } else {
        DeactivateBuildingProcessCollider();
        if (_isBuilt) RegisterCells();
    }
    if (engine::GameObject* vfx = _buildingProcessVfx.Get()) vfx->SetActive(false);
}

void BuildingView::OnDestroyed() {
    ClearBuildingProcessPopup();
    RemoveHintPointer();
    // A building that is gone no longer holds its cells.
    if (BuildingSystem* grid = BuildingSystem::current()) grid->ReleaseCells(gameObject());
}

void BuildingView::RegisterCells() {
    if (BuildingSystem* grid = BuildingSystem::current()) grid->AddOccupiedCellsForBuilding(*this);
}

// --- set-up ----------------------------------------------------------------------------------

void BuildingView::Setup(int level, bool isBuilt, const std::string& bId) {
    // With true this also destroys the ghost, so a building set up before its start is treated by
    // OnStart as standing.
    SetBuilt(isBuilt);
    SetLevel(level);
    if (isBuilt) RegisterCells();
    // An empty id leaves the present one; if that is empty too, OnStart derives one from the scene
    // object.
    if (!bId.empty()) _id = bId;
}

void BuildingView::SetupFromData(const BuildingData& b) {
    // Position and rotation come before Setup because Setup hands the building to the grid. A
    // saved record always counts as built, hence the fixed true.
    transform().SetPosition(b.Pos());
    transform().SetRotation(engine::Quaternion::Euler(b.Rot()));
    _isEnableToMove = b.IsMovable();
    Setup(b.Level(), true, b.Id());
}

void BuildingView::Setup(const BuildingData& b) { _id = b.Id(); }

void BuildingView::ShowLevel(int level) {
    // Every look is switched off first, so looks left active by the scene or by
    // SetBuildingProcessView cannot overlap the chosen one.
    for (const auto& visual : _upgradeLevels) {
        if (engine::GameObject* object = visual.Get()) object->SetActive(false);
    }
    // This must precede the clamp below, whose upper bound would be -1 for an empty list, less
    // than its lower bound.
    if (_upgradeLevels.empty()) return;
    if (level < 0 || level >= static_cast<int>(_upgradeLevels.size())) {
        // A level from a save or the tables that this building has no look for: it shows its
        // nearest look rather than nothing at all.
        engine::Log::Warning("Building " + gameObject().GetPath() + " has no look for level " + std::to_string(level));
        level = std::clamp(level, 0, static_cast<int>(_upgradeLevels.size()) - 1);
    }
    if (engine::GameObject* object = _upgradeLevels[static_cast<size_t>(level)].Get()) object->SetActive(true);
}

void BuildingView::SetLevel(int level) {
    ShowLevel(level);
    // The level is stored as given, even beyond the looks: with three looks, level 5 shows look 2
    // while Level() returns 5.
    _level = level;
}

// --- derived values --------------------------------------------------------------------------

engine::GameObject* BuildingView::CurrentLevelVisual() const {
    if (_upgradeLevels.empty()) return nullptr;
    // The same clamp as in ShowLevel, so both agree on the look for an out-of-range level.
    const int index = std::clamp(_level, 0, static_cast<int>(_upgradeLevels.size()) - 1);
    return _upgradeLevels[static_cast<size_t>(index)].Get();
}

bool BuildingView::CanBeUpgraded() const {
    const game::BuildingProfile* profile = BuildingProfile();
    // Levels count from 0: with three levels in the profile, level 1 may rise (1 < 2) and level 2
    // may not. The cast to int comes before the subtraction so that an empty list gives -1 instead
    // of wrapping to a huge unsigned number.
    return profile && profile->IsUpgradableBuilding() && _level < static_cast<int>(profile->BuildingLevels().size()) - 1;
}

// Asks the object itself rather than _placeable, so a ghost that has not been noted there yet
// counts too.
bool BuildingView::IsInPlacingProcess() const { return GetComponent<PlaceableObject>() != nullptr; }

bool BuildingView::IsInBuildingProcess() const {
    engine::GameObject* site = _buildingProcessObject.Get();
    // The site is also shown during an upgrade effect, so this is true then even though IsBuilt()
    // may be true as well.
    return site && site->activeSelf();
}

engine::Transform* BuildingView::CraftPoint() const {
    if (engine::GameObject* visual = CurrentLevelVisual()) {
        if (engine::GameObject* point = visual->Find(kCraftPointName)) return &point->transform();
    }
    return _craftPoint.Get();
}

IBuildingAction* BuildingView::BuildingCraftAction() {
    // The cast selects the const overload; without it this function would call itself without end.
    return std::as_const(*this).BuildingCraftAction();
}

BuildingAction* BuildingView::BuildingCraftAction() const {
    engine::GameObject* visual = CurrentLevelVisual();
    return visual ? visual->GetComponent<BuildingAction>() : nullptr;
}

// --- construction and upgrade ----------------------------------------------------------------

void BuildingView::RemoveGhostComponents() {
    // The components are destroyed at once, so IsInPlacingProcess is already false for whatever
    // runs next.
    if (PlaceableObject* ghost = GetComponent<PlaceableObject>()) scene().DestroyNow(*ghost);
    if (engine::Rigidbody* body = GetComponent<engine::Rigidbody>()) scene().DestroyNow(*body);
    if (ObjectDrag* drag = GetComponent<ObjectDrag>()) scene().DestroyNow(*drag);
    _placeable = nullptr;
}

void BuildingView::SetBuilt(bool isBuilt) {
    _isBuilt = isBuilt;
    // False only records the flag; showing the site is left to SetBuildingProcessView.
    if (!isBuilt) return;
    if (engine::GameObject* vfx = _buildingProcessVfx.Get()) vfx->SetActive(false);
    DeactivateBuildingProcessCollider();
    if (engine::GameObject* site = _buildingProcessObject.Get()) site->SetActive(false);
    if (_isActionObjectAfterBuiltActive) SetBuildingActionActive(true);
    RemoveGhostComponents();
    ClearBuildingProcessPopup();
}

void BuildingView::SetBuildingProcessView(bool visible, bool withVFX) {
    // The look of the current level is shown in both cases, so the site appears together with it
    // and not in its place.
    if (engine::GameObject* visual = CurrentLevelVisual()) visual->SetActive(true);
    if (engine::GameObject* site = _buildingProcessObject.Get()) site->SetActive(visible);
    if (withVFX) {
        if (visible) {
            SetBuildingProcessVfxVisible(true);
        } else if (engine::GameObject* vfx = _buildingProcessVfx.Get()) {
            // Hidden at once, unlike SetBuildingProcessVfxVisible(false), which stops the
            // particles and waits before hiding.
            vfx->SetActive(false);
        }
    }
    // Showing or hiding the site ends placing, even when the building is not built yet.
    RemoveGhostComponents();
}

void BuildingView::SetBuildingProcessVfxVisible(bool visible) {
    engine::GameObject* vfx = _buildingProcessVfx.Get();
    if (!vfx) return;
    engine::ParticleSystem* particles = vfx->GetComponentInChildren<engine::ParticleSystem>(true);
    if (visible) {
        // A hide from an earlier call may still be waiting and would switch the dust off while it
        // plays.
        CancelCalls("DeactivateBuildingProcessVfx");
        vfx->SetActive(true);
        if (particles) {
            const game::BuildingProfile* profile = BuildingProfile();
            const engine::Vector3Int size = profile ? profile->Size() : engine::Vector3Int{};
            // The dust covers the footprint inside its outer cells; a small footprint gets none
            // rather than a negative area.
            particles->shapeScale = {std::max(0.f, static_cast<float>(size.x - 3)), std::max(0.f, static_cast<float>(size.z - 3)), 1.f};
            // The rate follows the width alone: a width of 6 gives 4 * 6 - 8 = 16, and a width of
            // 2 or less gives 0. Without a profile the size is zero and so is the rate.
            particles->rateOverTime = std::max(0.f, 4.f * static_cast<float>(size.x) - 8.f);
            particles->Play();
        }
        return;
    }
    if (particles) particles->Stop();
    // The object stays active for one more second after the stop. The name given here is the one
    // the show branch cancels by.
    CallLater("DeactivateBuildingProcessVfx", kVfxHideDelay, [this] { DeactivateBuildingProcessVfx(); });
}

void BuildingView::DeactivateBuildingProcessVfx() {
    if (engine::GameObject* vfx = _buildingProcessVfx.Get()) vfx->SetActive(false);
}

void BuildingView::DeactivateBuildingProcessCollider() {
    // The two colliders trade places: the site's goes off and the finished building's goes on.
    // Either may be absent.
    if (engine::Collider* site = _buildingProcessCollider.Get()) site->SetEnabled(false);
    if (engine::Collider* hit = _hitCollider.Get()) hit->SetEnabled(true);
}

void BuildingView::ClearBuildingProcessPopup() {
    if (BasePopup* popup = _buildingProcessPopup.Get()) scene().Destroy(popup->gameObject());
    _buildingProcessPopup = nullptr;
}

// From here on the building ends the popup: SetBuilt(true) and OnDestroyed both destroy its whole
// object.
void BuildingView::SetBuildingProcessPopup(BasePopup* popup) { _buildingProcessPopup = popup; }

void BuildingView::Upgrade(bool withUpgradeEffect) {
    if (!CanBeUpgraded()) return;
    ShowLevel(_level + 1);
    // The level must rise before SetBuildingProcessView, which activates the look of _level; with
    // the old level, the former look would come back beside the new one.
    ++_level;
    if (!withUpgradeEffect) return;
    SetBuildingProcessView(true, true);
    // The new level counts from the start of the effect; this call only clears the site and dust
    // away and restores the working look.
    CallLater("UpgradeEffect", kUpgradeEffectSeconds, [this] { SetBuilt(true); });
}

// --- working look ----------------------------------------------------------------------------

void BuildingView::SetBuildingActionActive(bool isActive) {
    engine::GameObject* action = _buildingActionObject.Get();
    if (!action) return;
    bool show = isActive;
    // Healing can only hold the working look back; it does not turn it on when isActive is false.
    if (const BuildingHealing* healing = GetComponent<BuildingHealing>()) show = show && healing->IsActiveNow();
    action->SetActive(show);
}

void BuildingView::SetCraftActionActive(ICharacterView* character, bool active) {
    if (BuildingAction* action = std::as_const(*this).BuildingCraftAction()) action->SetBuildingAction(character, active);
}

// --- placement -------------------------------------------------------------------------------

PlaceableObject* BuildingView::CreatePlaceable() {
    PlaceableObject* ghost = _isComplexVisual ? gameObject().AddComponent<PlaceableObjectMultParts>()
                                              : gameObject().AddComponent<PlaceableObject>();
    _placeable = ghost;
    // OnStart removes this handler before adding it again, so a ghost created before the start
    // still reports its placement once.
    ghost->OnPlaced.Add(this, &BuildingView::OnPlaced);
    ghost->SetupRequiredComponents();
    return ghost;
}

void BuildingView::OnPlaced() {
    DeactivateBuildingProcessCollider();
    if (_isBuilt) SetBuildingActionActive(true);
    // Zero additions clear exactly the profile's footprint.
    ClearNearSmallResources(0.f, 0.f);
}

// --- surroundings ----------------------------------------------------------------------------

void BuildingView::ClearNearSmallResources(float sizeAdditionX, float sizeAdditionZ) {
    const game::BuildingProfile* profile = BuildingProfile();
    if (!profile) return;
    const engine::Vector3Int size = profile->Size();
    // The box is given by half sizes: a 4 by 3 footprint with additions of 1 and 1 gives 2.5 and
    // 2. The height is fixed at 1 up and 1 down from the building's position.
    const engine::Vector3 halfExtents{(static_cast<float>(size.x) + sizeAdditionX) * 0.5f, 1.f,
                                      (static_cast<float>(size.z) + sizeAdditionZ) * 0.5f};
    // Negative additions can shrink the box to nothing: a width of 2 with -2 gives 0, and nothing
    // is cleared.
    if (halfExtents.x <= 0.f || halfExtents.z <= 0.f) return;
    for (engine::Collider* collider : engine::Physics::OverlapBox(transform().position(), halfExtents, transform().rotation())) {
        ResourceView* resource = collider->GetComponent<ResourceView>();
        if (resource && resource->IsCleanableResource()) scene().Destroy(resource->gameObject());
    }
}

void BuildingView::DisableObstacle() {
    if (engine::DynamicObstacle* obstacle = GetComponent<engine::DynamicObstacle>()) obstacle->SetEnabled(false);
}

void BuildingView::DestroyAfter(float seconds) { scene().Destroy(gameObject(), seconds); }

// --- hints and selection ---------------------------------------------------------------------

void BuildingView::Select() { RemoveHintPointer(); }

void BuildingView::SetHintPointer(HintPointer* pointer) {
    // The first pointer stays; another is ignored until RemoveHintPointer has cleared the
    // reference.
    if (_hintPointer) return;
    _hintPointer = pointer;
}

void BuildingView::RemoveHintPointer() {
    HintPointer* pointer = _hintPointer.Get();
    // The reference is cleared before Close, so a call back into this function from there would
    // find no pointer to close again.
    _hintPointer = nullptr;
    if (pointer) pointer->Close();
}

} // namespace game
