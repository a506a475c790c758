/*
 * Fills the camp with its configured animals and replaces the dead ones. On start it makes Count
 * animals per entry, in zones drawn from the whole list; a spawn picks a zone, instantiates the
 * profile's template, links zone and animal and subscribes to its death. When OnDied fires, the
 * handler drops the dead animal from its kind's list and spawns a successor of the same kind in a
 * far zone, within the same call.
 */
#include "location/animals/AnimalSpawner.h"

#include <algorithm>

#include "core/GameContextRoot.h"
#include "data/items/AnimalProfile.h"
#include "data/items/IGameData.h"
#include "engine/assets/Instantiate.h"
#include "engine/camera/Camera.h"
#include "engine/core/Random.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "location/SpawnZone.h"
#include "location/animals/AnimalController.h"

namespace game {

void AnimalSpawnInfo::Reflect(engine::Fields& f) {
    f("Profile", Profile);
    f("Count", Count);
    f("SpawnZones", SpawnZones);
}

void AnimalSpawner::SetRoot(engine::Transform* root) { _root = root; }
void AnimalSpawner::SetCamera(engine::Camera* camera) { _camera = camera; }

void AnimalSpawner::OnStart() {
    if (!_servicesGiven) {
        if (GameContextRoot* root = scene().FindFirst<GameContextRoot>(true)) {
            const engine::Container& services = root->container();
            if (services.IsBound<IGameData>()) _gameData = services.Resolve<IGameData>();
        }
    }
    // A camera set beforehand wins; the main one is the fallback.
    if (!_camera) _camera = engine::Camera::main();
    for (const AnimalSpawnInfo& info : _animalSpawnInfos) _spawnedAnimals[info.Profile];
    for (const AnimalSpawnInfo& info : _animalSpawnInfos) {
        for (int i = 0; i < info.Count; ++i) SpawnAnimal(info, true);
    }
}

SpawnZone* AnimalSpawner::ChooseZone(const AnimalSpawnInfo& info, bool randomZone) const {
    std::vector<SpawnZone*> zones;
    for (const auto& zone : info.SpawnZones) {
        if (zone) zones.push_back(zone.Get());
    }
    if (zones.empty()) return nullptr;
    if (!randomZone) {
        // Farthest first from the middle of the view on the camera's near plane.
        engine::Camera* camera = _camera ? _camera.Get() : engine::Camera::main();
        if (camera) {
            const engine::Vector3 view = camera->ViewportToWorldPoint({0.5f, 0.5f, camera->nearClipPlane()});
            // Squared distances order the same as real ones and spare the root; zones at equal
            // distance keep their listed order.
            std::stable_sort(zones.begin(), zones.end(), [&](SpawnZone* a, SpawnZone* b) {
                return (a->transform().position() - view).sqrMagnitude() > (b->transform().position() - view).sqrMagnitude();
            });
        }
        // The farthest third stays, or a single zone when a third is less than two: 9 zones leave
        // 3, 6 leave 2, 5 leave just the farthest. Without a camera the list is unsorted, so the
        // third is simply its first entries.
        const size_t third = zones.size() / 3;
        zones.resize(third >= 2 ? third : 1);
    }
    // The list holds at least one zone here, and the upper bound is exclusive, so the index stays
    // valid.
    return zones[static_cast<size_t>(engine::Random::Shared().Range(0, static_cast<int>(zones.size())))];
}

AnimalController* AnimalSpawner::SpawnAnimal(const AnimalSpawnInfo& info, bool randomZone) {
    const AnimalProfile* profile = _gameData ? _gameData->GetAnimal(info.Profile) : nullptr;
    if (!profile || profile->Template().empty()) {
        engine::Log::Error("Cannot spawn the animal '" + info.Profile + "': the design data has no template for it");
        return nullptr;
    }
    SpawnZone* zone = ChooseZone(info, randomZone);
    if (!zone) {
        engine::Log::Error("Cannot spawn the animal '" + info.Profile + "': it has no spawn zone");
        return nullptr;
    }
    engine::Vector3 point = zone->SpawnPoint();
    // Animals are placed on the ground plane, whatever height the zone's point has.
    point.y = 0.f;
    const float yaw = engine::Random::Shared().value() * 360.f;
    engine::GameObject* parent = _root ? &_root->gameObject() : &gameObject();
    engine::GameObject* made =
        engine::Instantiate(profile->Template().Load(), engine::Placement{parent, point, engine::Quaternion::Euler({0.f, yaw, 0.f})});
    if (!made) return nullptr;
    // The counter is shared by all kinds, so the suffixes _0, _1, _2 do not repeat within one
    // spawner.
    made->SetName(made->GetName() + "_" + std::to_string(_counter));
    ++_counter;
    auto* animal = made->GetComponent<AnimalController>();
    if (!animal) {
        engine::Log::Error("The template of the animal '" + info.Profile + "' has no AnimalController");
        scene().Destroy(*made);
        return nullptr;
    }
    animal->SetSpawnZone(zone);
    animal->OnDied.Add(this, &AnimalSpawner::OnAnimalDied);
    // Filed under the entry's id, whereas OnAnimalDied looks up by the animal's own id: the two
    // must match for a replacement to come.
    _spawnedAnimals[info.Profile].emplace_back(animal);
    return animal;
}

void AnimalSpawner::OnAnimalDied(AnimalController* animal) {
    if (!animal) return;
    auto info = std::find_if(_animalSpawnInfos.begin(), _animalSpawnInfos.end(),
                             [&](const AnimalSpawnInfo& i) { return i.Profile == animal->ProfileId(); });
    if (info == _animalSpawnInfos.end()) return;
    auto& living = _spawnedAnimals[info->Profile];
    // Empty references go along with the dead animal. This runs before the spawn, which appends to
    // this same list.
    living.erase(std::remove_if(living.begin(), living.end(),
                                [&](const engine::Ref<AnimalController>& a) { return !a || a.Get() == animal; }),
                 living.end());
    SpawnAnimal(*info, false);
}

std::vector<AnimalController*> AnimalSpawner::SpawnedAnimals(const std::string& profileId) const {
    std::vector<AnimalController*> living;
    auto it = _spawnedAnimals.find(profileId);
    if (it == _spawnedAnimals.end()) return living;
    for (const auto& animal : it->second) {
        if (animal && !animal->IsDead()) living.push_back(animal.Get());
    }
    return living;
}

void AnimalSpawner::Reflect(engine::Fields& f) {
    f("_animalSpawnInfos", _animalSpawnInfos);
    f("_root", _root);
    f("_camera", _camera);
}

} // namespace game
