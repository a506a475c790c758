#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "data/camp/MiningType.h"
#include "data/items/ItemEnums.h"
#include "data/records/IMapTile.h"
#include "engine/math/Vector.h"

namespace engine {
class Transform;
} // namespace engine

namespace game {

class BuildingProfile;
class BuildingView;
class CharacterView;
class EquipmentItemProfile;
class ItemProfile;
class ResourceView;

// The pointing hints that quests ask for: over camp resources, buildings, characters and custom
// objects, over the navigation buttons and over the adventure map's points and tiles. The hint
// service answers them; the quest targets only say what they want shown. Every operation is a
// request: where nothing fits, nothing is shown.
class IQuestHints {
public:
    virtual ~IQuestHints() = default;

    // navigation buttons
    virtual void ShowMapButtonHint(bool show, bool dim) = 0;
    virtual void ShowCampButtonHint(bool show, bool dim) = 0;

    // camp objects; the resource that got the pointer, or null
    virtual ResourceView* ShowResourceOnLocationHint(const ItemProfile* item, std::optional<MiningType> miningType,
                                                     const std::string& resourceTag, bool highlightInBuilding,
                                                     const std::vector<ResourceView*>* ignore, bool dim) = 0;
    virtual ResourceView* ShowResourceOnLocationHint(MiningType miningType, const std::vector<ResourceView*>& ignore) = 0;
    virtual ResourceView* ShowResourceOnLocationHintFromTags(MiningType miningType,
                                                             const std::vector<std::string>& tags) = 0;
    // The first camp object carrying a component of that class.
    virtual void ShowCustomComponentOnLocation(std::type_index componentClass) = 0;
    virtual void ShowCustomObjectHint(const std::string& customObjectId) = 0;
    virtual void ShowCraftAnyInBuilding(const BuildingProfile* building) = 0;
    virtual void ShowBuildBuildingHint(const BuildingProfile* building, bool dim, std::function<void()> callback) = 0;
    virtual void ShowUpgradeBuildingHint(const BuildingProfile* building, std::function<void()> callback) = 0;

    // characters
    // The hint service picks the character that lacks the item.
    virtual void ShowCharacterEquipHint(const EquipmentItemProfile* item, bool dim, std::function<void()> callback,
                                        bool clearOtherPointers) = 0;
    virtual void ShowCharacterEquipHint(const EquipmentItemProfile* item, const std::string& characterId, bool dim,
                                        bool highlightExactItem, std::function<void()> callback,
                                        bool clearOtherPointers) = 0;
    virtual void ShowFeedHint(const std::string& characterId, bool dim, std::function<void()> callback) = 0;
    // True when a food picker was open and its first food got the highlight.
    virtual bool ShowFeedingFirstItemHint(bool dim, std::function<void()> callback) = 0;
    virtual void ShowHealHint(BuildingView* building, const std::string& characterId, bool dim,
                              std::function<void()> callback) = 0;
    virtual void ShowCharacterHealHintByBuilding(CharacterView* character, std::function<void()> callback) = 0;

    // adventure map; false or null when the current map holds nothing of the kind
    virtual bool ShowMapPoiHint(const std::string& poiId) = 0;
    virtual bool ShowMapPoiNearestEnemy() = 0;
    virtual engine::Transform* ShowTaggedMapTile(const std::string& tag) = 0;
    virtual engine::Transform* ShowMapTileNearestWithPoint(engine::Vector3 point) = 0;
    // A pointer on the first tile of the kind (in the map's order, not the nearest) within maxDist
    // of the van; false when none is.
    virtual bool ShowNearestMapTile(LocationResourceType tileType, float maxDist) = 0;
};

} // namespace game
