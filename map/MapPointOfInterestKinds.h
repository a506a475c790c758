#pragma once
#include <string>
#include <vector>

#include "core/IBattleScene.h"
#include "map/MapPointOfInterest.h"

namespace game {

// A group of one mob profile in an enemy point's battle.
struct MapPOIInfo {
    std::string MobInfo;  // a mob id
    int Amount = 1;
    void Reflect(engine::Fields& f);
};

// A chest or another loot point: the visit hands out its rewards once and the point goes.
class MapPointOfInterestResource : public MapPointOfInterest {
public:
    std::vector<MapPointReward>& Rewards() { return _rewards; }
    // Visits at once and lets the van move on.
    BasePopup* OpenInteractionPopup() override;
    void DoVisit() override;
    void DoVisited() override;
    // The rewards into the profile (coins and items, never lost when the storage is full), with
    // their icons flying to the van; nothing when visited already or without rewards.
    void TakeResources();
    void Reflect(engine::Fields& f) override;

protected:
    void RemoveFromScene();

    std::vector<MapPointReward> _rewards;
};

// An enemy camp: the map's continuation opens the battle; the battle reports back and, on a win
// (or a loss when the point says so), visits it.
class MapPointOfInterestEnemy : public MapPointOfInterestResource, public IMapPointOfInterestEnemy {
public:
    const std::vector<MapPOIInfo>& Enemies() const { return _enemies; }
    int BattleEnvSchemeIndex() const { return _battleEnvSchemeIndex; }
    bool IfLoseDoVisitToo() const { return _ifLoseDoVisitToo; }
    bool DisableAbandoningBattle() const { return _disableAbandoningBattle; }
    BasePopup* OpenInteractionPopup() override { return nullptr; }
    void Reflect(engine::Fields& f) override;

protected:
    std::vector<MapPOIInfo> _enemies;
    int _battleEnvSchemeIndex = 0;
    bool _ifLoseDoVisitToo = false;
    bool _disableAbandoningBattle = false;
};

// The kinds whose interaction adds one step after the visit; they stay on the map.
class MapPointOfInterestStep : public MapPointOfInterest {
public:
    void Interact(std::function<void()> callback) override;

protected:
    virtual void Step() = 0;
};

// Plays its dialogue.
class MapPointOfInterestDialogue : public MapPointOfInterestStep {
public:
    void ShowDialog();
    void SetDialogueId(std::string id) { dialogueId = std::move(id); }
    void Reflect(engine::Fields& f) override;

protected:
    void Step() override { ShowDialog(); }
    std::string dialogueId;
};

// Sets the camp at a location (0 is the home camp).
class MapPointOfInterestLocation : public MapPointOfInterestStep {
public:
    void OpenLocation();
    int LocationIndex() const { return _locationIndex; }
    void SetLocationIndex(int index) { _locationIndex = index; }
    void Reflect(engine::Fields& f) override;

protected:
    void Step() override { OpenLocation(); }
    int _locationIndex = 0;
};

// The way to the next map: whatever the template says, the map after the saved one opens.
class MapPointOfInterestMapOpener : public MapPointOfInterestStep {
public:
    void OpenMap();
    void Reflect(engine::Fields& f) override;

protected:
    void Step() override { OpenMap(); }
    int _adventureMapIndex = 0;
};

// Counts as visited, nothing more.
class MapPointOfInterestSimpleInteract : public MapPointOfInterestStep {
protected:
    void Step() override {}
};

} // namespace game
