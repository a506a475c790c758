#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
} // namespace engine

namespace game {

class AnimalController;
class IGameData;
class SpawnZone;

// How many animals of one kind live at once, and the zones they live in.
struct AnimalSpawnInfo {
    std::string Profile;                              // the AnimalProfile id
    int Count = 0;
    std::vector<engine::Ref<SpawnZone>> SpawnZones;   // at least one
    void Reflect(engine::Fields& f);
};

// Keeps a fixed number of animals of each kind in the camp: all of them when it starts, and for
// each one that dies a new one in a zone far from where the camera looks, so nobody sees it
// appear.
class AnimalSpawner : public engine::Component {
public:
    // The animal of that info in one of its zones: any zone with randomZone, else one of the
    // zones farthest from the camera's view. Null (logged) when the info cannot make one.
    AnimalController* SpawnAnimal(const AnimalSpawnInfo& info, bool randomZone);
    void OnAnimalDied(AnimalController* animal);

    // The living animals of a kind.
    std::vector<AnimalController*> SpawnedAnimals(const std::string& profileId) const;
    const std::vector<AnimalSpawnInfo>& SpawnInfos() const { return _animalSpawnInfos; }

    // set-up from code and tests
    void SetSpawnInfos(std::vector<AnimalSpawnInfo> infos) { _animalSpawnInfos = std::move(infos); }
    void SetRoot(engine::Transform* root);
    void SetCamera(engine::Camera* camera);
    void SetGameData(const IGameData* gameData) { _gameData = gameData; _servicesGiven = true; }

    // engine
    void OnStart() override;
    void Reflect(engine::Fields& f) override;

private:
    SpawnZone* ChooseZone(const AnimalSpawnInfo& info, bool randomZone) const;

    std::vector<AnimalSpawnInfo> _animalSpawnInfos;
    engine::Ref<engine::Transform> _root;
    engine::Ref<engine::Camera> _camera;
    std::map<std::string, std::vector<engine::Ref<AnimalController>>> _spawnedAnimals;
    int _counter = 0;   // numbers the spawned objects over all kinds
    const IGameData* _gameData = nullptr;
    bool _servicesGiven = false;
};

} // namespace game
