#pragma once
#include <string>
#include <vector>

#include "data/records/IMapTile.h"
#include "engine/math/Vector.h"
#include "engine/rx/Disposable.h"
#include "engine/scene/Ref.h"
#include "story/quests/QuestTargetBase.h"

namespace engine {
class Transform;
}

namespace game {

class AdventureMapController;
class AdventureMapPlayer;
class HintPointer;
class MapPointOfInterest;

// What the targets that send the player onto the adventure map share: the map's controller and
// van while a map is loaded, and the hint that switches with the map: in the camp the map button
// lights up, on the map the target points at its goal.
class QuestTargetOnTheMap : public QuestTargetBase {
protected:
    AdventureMapController* MapController() const;
    // The van while a map is loaded (also while the map is closed); null without a map.
    AdventureMapPlayer* Van() const;
};

// A point of interest reached: visited (the visit kind), interacted with (the interaction kind),
// visited or interacted with and its battle fought (the enemy kind), or only seen from the van
// (the find kind). The listeners are there from the moment the target's object starts, active or
// not, so a visit before the quest started counts as soon as it does.
class QuestTargetMapPoiBase : public QuestTargetOnTheMap {
public:
    int TargetValue() const override { return 1; }
    bool IsCompleted(const IPlayerData& playerData) override;
    void ShowHint() override;
    void ReadData(QuestDataReader& reader) override;

    std::string _pointOfInterestId;
    bool _showHint = true;

    // engine
    void OnStart() override;
    void OnDestroyed() override;

protected:
    void OnDeactivateNow() override;
    // The point's id matches this target's.
    bool IsMine(engine::Component* point) const;
    virtual void OnVisited(engine::Component* point) { (void)point; }
    virtual void OnInteracted(engine::Component* point) { (void)point; }
    // On the map the hint points at the point; the find kind leaves the point to be found.
    virtual bool PointsOnTheMap() const { return true; }
    // Hints while the map is open, and again two frames after it has closed; the visit kind leaves
    // its hint alone and lets the camp's own reaction light the map button.
    virtual void OnMapOpened(bool opened);
    void Reached();

private:
    void Listen();
    engine::Disposable _visitedListener;
    engine::Disposable _interactedListener;
    engine::Disposable _mapListener;
    bool _listening = false;
};

// The point visited: heard from the game while it runs, and read from the saved visits, so that a
// game closed between the visit and the quest's next test does not leave it waiting for a visit
// that cannot come again (a visited point is done with).
class QuestTargetVisitMapPoi : public QuestTargetMapPoiBase {
public:
    bool IsCompleted(const IPlayerData& playerData) override;

protected:
    void OnVisited(engine::Component* point) override {
        if (IsMine(point)) Reached();
    }
    void OnMapOpened(bool opened) override;
};

class QuestTargetInteractWithMapPoi : public QuestTargetMapPoiBase {
protected:
    void OnInteracted(engine::Component* point) override {
        if (IsMine(point)) Reached();
    }
};

// The enemy point visited (or, with onlyInteracted, interacted with), then its battle seen
// running and seen over: each test moves one step on, so the target is met at the third test
// after the visit at the earliest. No battle scene counts as none running. What the profile saved
// counts too: a battle fought at the point (and, without onlyInteracted, the point among the
// visited enemy points) meets the target once no battle is running.
class QuestTargetVisitMapEnemyPoi : public QuestTargetMapPoiBase {
public:
    bool IsCompleted(const IPlayerData& playerData) override;
    void ReadData(QuestDataReader& reader) override;

    bool onlyInteracted = false;
    bool visitedFlag = false;
    bool battleStartedFlag = false;
    bool battleCompletedFlag = false;

protected:
    void OnVisited(engine::Component* point) override;
    void OnInteracted(engine::Component* point) override;

private:
    bool BattleRunning() const;
    bool FoughtAsSaved(const IPlayerData& data) const;
};

// Every listed point visited, one task line each (its title from targetTitles), read from the
// profile's saved visits: a visit before the quest started, or before a restart, counts. No hint.
class QuestTargetVisitMapPoiSet : public QuestTargetBase, public IQuestTargetDoTasks {
public:
    std::vector<std::string> TaskNames() override;
    std::vector<int> TaskCountsCurrent() override;
    std::vector<int> TaskCountsTotal() override;

    int TargetValue() const override { return static_cast<int>(_pointOfInterestIds.size()); }
    bool IsCompleted(const IPlayerData& playerData) override;
    void ReadData(QuestDataReader& reader) override;

    std::vector<std::string> _pointOfInterestIds;
    std::vector<std::string> targetTitles;

private:
    void EnsureLines();
    std::vector<int> _taskCountsNeed;
    std::vector<int> _taskCountsCompleted;
};

// A point seen from the van: a scan every 1.2 s from activation until it is in the van's sight.
class QuestTargetFindMapPoi : public QuestTargetMapPoiBase {
public:
    static constexpr double kScanSeconds = 1.2;

protected:
    void OnActivateNow() override;
    void OnDeactivateNow() override;
    bool PointsOnTheMap() const override { return false; }

private:
    void ScanForPoi();
};

// A tile of a kind seen from the van: the same scan over the tiles in sight.
class QuestTargetFindMapResourceTile : public QuestTargetMapPoiBase {
public:
    static constexpr double kScanSeconds = 1.2;
    void ReadData(QuestDataReader& reader) override;

    LocationResourceType _resourceType = LocationResourceType::Neutral;

protected:
    void OnActivateNow() override;
    void OnDeactivateNow() override;
    bool PointsOnTheMap() const override { return false; }

private:
    void ScanForResourceTiles();
};

// The van brought within `distance` of the map object tagged `tileTag` (or anywhere, with
// ignoreTileTag), with every tile kind of mustBeInArea in the area a camp set there would take.
class QuestTargetFindMapTaggedTile : public QuestTargetOnTheMap {
public:
    int TargetValue() const override { return 1; }
    bool IsCompleted(const IPlayerData& playerData) override;
    void ShowHint() override;
    void ReadData(QuestDataReader& reader) override;

    std::string tileTag;
    float distance = 1.f;
    std::vector<LocationResourceType> mustBeInArea;
    bool ignoreTileTag = false;
    bool _showHint = true;
    bool _showHintDim = false;
    bool _showTileHighlightHint = false;

    // engine
    void OnStart() override;
    void OnDestroyed() override;

protected:
    void OnActivateNow() override;
    void OnDeactivateNow() override;

private:
    void OnMapOpened(bool opened);
    engine::Transform* FindMarker() const;
    engine::Ref<engine::Transform> trTileHinted;
    engine::Disposable _mapListener;
};

// Back in the camp.
class QuestTargetGoToLocation : public QuestTargetOnTheMap {
public:
    int TargetValue() const override { return 1; }
    bool IsCompleted(const IPlayerData& playerData) override;
    void ShowHint() override;
    void ReadData(QuestDataReader& reader) override;

    bool _showHintDimOnMap = false;

protected:
    void OnDeactivateNow() override;
};

// The camp set near a tile of a kind: a scan on the map every 1.5 s says whether the van stands
// near one (and lights the camp button then); back in the camp after a scan that found one, the
// target is met. On the map a highlight and a pointer show where to set the camp.
class QuestTargetGoToLocationNearResource : public QuestTargetOnTheMap {
public:
    static constexpr double kScanSeconds = 1.5;
    int TargetValue() const override { return 1; }
    bool IsCompleted(const IPlayerData& playerData) override;
    void ShowHint() override;
    void ReadData(QuestDataReader& reader) override;

    LocationResourceType _resourceType = LocationResourceType::Neutral;
    engine::Vector3 _setCampOnPos;
    bool _showCampOnPos = true;
    bool _showHint = true;
    bool _showHintDimOnMap = false;
    bool IsNearResources() const { return _isNearResources; }

protected:
    void OnActivateNow() override;
    void OnDeactivateNow() override;

private:
    void ScanForResourceTiles();
    void OnMapOpened(bool opened);
    void ClearHints();
    void RaiseCampButton(bool raise);
    engine::Vector3 _targetPos;
    engine::Ref<engine::Transform> _targetHighlight;
    HintPointer* _hintPointer = nullptr;
    bool _isNearResources = false;
    engine::Disposable _mapListener;
};

// The map open.
class QuestTargetGoToAdventureMap : public QuestTargetOnTheMap {
public:
    int TargetValue() const override { return 1; }
    bool IsCompleted(const IPlayerData& playerData) override;
    void ShowHint() override;
    void ReadData(QuestDataReader& reader) override;

    bool _showHint = true;
    bool _showHintDim = false;

protected:
    void OnDeactivateNow() override;
};

// The map of an index loaded. The camp's map button lights only until the map first opens or
// closes.
class QuestTargetGoToAdvMapWithIndex : public QuestTargetOnTheMap {
public:
    int TargetValue() const override { return 1; }
    bool IsCompleted(const IPlayerData& playerData) override;
    void ShowHint() override;
    void ReadData(QuestDataReader& reader) override;

    bool _showHint = true;
    int _mapIndex = 0;

protected:
    void OnActivateNow() override;
    void OnDeactivateNow() override;

private:
    engine::Disposable _mapListener;
};

// The van within maxDistance of a tile of a kind; met once, whether the target was on or not.
class QuestTargetGoToNearestTileMap : public QuestTargetOnTheMap {
public:
    int TargetValue() const override { return 1; }
    bool IsCompleted(const IPlayerData& playerData) override;
    void ShowHint() override;
    void ReadData(QuestDataReader& reader) override;

    LocationResourceType _tileMapType = LocationResourceType::Neutral;
    float maxDistance = 1.f;
    bool _showHint = true;

protected:
    void OnDeactivateNow() override;
};

} // namespace game
