#pragma once
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "map/MapPointOfInterestKinds.h"

namespace game {

class MapTile;

// The points that carry the story of the first map. They steer the scenario, and are steered by
// it, through named player parameters; the story state lives there and in the visited list.

// The first map's boss: hidden until the story has shown the stumps attacking the castle.
class MapPointOfInterestAdvMap1_Boss1 : public MapPointOfInterestEnemy {
public:
    static constexpr const char* MY_STATUS_TOKEN = "AdventureMap_01_Boss1";
    void OnStart() override;
};

// Bandits by the ruins: their dialogue offers the fight only to a group dressed for battle (every
// character in battle trousers and a battle jacket); any other answer sends the group home.
class MapPointOfInterestBanditNearRuins : public MapPointOfInterestEnemy {
public:
    static constexpr const char* kDialogueId = "dialogue-ep9-2";
    void Interact(std::function<void()> callback) override;
    bool GroupDressedForBattle() const;
};

// The bridge to the next map: broken, its dialogue sends the group to a camp by the river; once
// the story has it repaired, driving onto it opens the next map.
class MapPointOfInterestBrokenBridge : public MapPointOfInterestLocation {
public:
    static constexpr const char* BRIDGE_IS_REPAIRED_STATUS_TOKEN = "Map1-Bridge-Is-Repaired";
    static constexpr const char* kDialogueId = "dialogue-bridge-is-broken";
    void Setup(IMapPoiHost* mapController) override;
    void Interact(std::function<void()> callback) override;
    void OpenMap();
    bool IsRepaired() const;
    // What a template sets, for maps made in code.
    void SetObjectStates(engine::GameObject* broken, engine::GameObject* repaired) {
        objectStates = {engine::Ref<engine::GameObject>(broken), engine::Ref<engine::GameObject>(repaired)};
    }
    void Reflect(engine::Fields& f) override;

private:
    void AfterDialogue(const std::function<void()>& callback);
    // The tile the bridge belongs to: a tile among its parents, else the one it stands on.
    MapTile* TileBeneath() const;

    int _adventureMapIndex = 0;
    std::vector<engine::Ref<engine::GameObject>> objectStates;  // [0] broken, [1] repaired
};

// The hero on the road: his dialogue's first answer takes him into the group, fully equipped,
// and goes on to the fight.
class MapPointOfInterestRizezevu : public MapPointOfInterestEnemy {
public:
    static constexpr const char* kDialogueId = "dialogue-adv-map1-poi-rizezevu";
    void OnCreate() override;
    void Interact(std::function<void()> callback) override;
};

// Ruins that hand out their loot once and stay on the map, their loot heaps gone.
class MapPointOfInterestRuins : public MapPointOfInterestResource {
public:
    BasePopup* OpenInteractionPopup() override;
    void DoVisit() override;
    void DoVisited() override;
    void HideObjects();
    void SetObjectsToHide(const std::vector<engine::GameObject*>& objects) {
        _objectsToHide.clear();
        for (engine::GameObject* object : objects) _objectsToHide.emplace_back(object);
    }
    void Reflect(engine::Fields& f) override;

private:
    std::vector<engine::Ref<engine::GameObject>> _objectsToHide;
};

// A stump attacking the castle: there once the story has shown the attack (the parameter reads
// 1); the hero fights beside the group, and the won fight sends every other stump away for good.
class MapPointOfInterestStumpAttackingCastle : public MapPointOfInterestEnemy {
public:
    static constexpr const char* MY_STATUS_TOKEN = "AdventureMap_01_StumpAttackingCastleState";
    static constexpr int kAttacking = 1;
    static constexpr int kBeaten = 2;
    void OnStart() override;
    void OnActivate() override;
    void Interact(std::function<void()> callback) override;
    void DoVisit() override;
    void StartAttackingAni();
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::GameObject> trunkView;
};

} // namespace game
