#pragma once
#include <span>
#include <string>

#include "data/saves/ISerializer.h"
#include "data/saves/ServerPlayer.h"
#include "engine/math/Vector.h"
#include "engine/reflect/Fields.h"

namespace game {

class BuildingProfile;
class IBuilding;
class IRecordProfiles;

// How a saved building is shown. The game makes every record Normal; a record read in
// CustomView is kept and saved again, but not rebuilt as a scene building.
enum class BuildingViewMode {
    Normal = 0,
    CustomView = 1,
};

// One building the player has built: its id, kind, level, place and rotation, whether it may
// be moved, how it is shown, and when its upgrade started.
class BuildingData : public ISerializer<ServerPlayerBuilding> {
public:
    BuildingData() = default;
    // From the name/value parameters a building order carries ("building_id",
    // "building_type_id", "building_level", "building_pos", "building_rot", "is_movable"); a
    // missing name reads as "".
    BuildingData(std::span<const ServerPlayerParameter> inData, const IRecordProfiles* gameData);
    // A record of that profile, its type id set from it; the id stays "" until the building
    // stands in the scene.
    explicit BuildingData(const BuildingProfile* profile);
    BuildingData(const IBuilding* building, BuildingViewMode mode);
    ~BuildingData() override = default;

    // read side
    const std::string& Id() const { return _id; }
    const std::string& TypeId() const { return _typeId; }   // "id-building-..."
    int Level() const { return _level; }
    // Null when the design data does not know the type id.
    const BuildingProfile* Profile() const { return _profile; }
    engine::Vector3 Pos() const { return _pos; }
    engine::Vector3 Rot() const { return _rot; }   // Euler angles in degrees
    bool IsMovable() const { return _isMovable; }
    BuildingViewMode ViewMode() const { return _viewMode; }
    // Game-clock seconds at which a running upgrade started; 0 when none.
    int UpgradeStartTime() const { return _upgradeStartTime; }

    // changes
    // Takes id, level, profile, world place and rotation (each angle in 0..360) and the may-move
    // flag from the scene building; no building changes nothing.
    void Setup(const IBuilding* building, BuildingViewMode mode);
    // Level += 1; returns the new level.
    int LevelUpNow() { return ++_level; }
    void SetPos(engine::Vector3 pos) { _pos = pos; }

    // save record
    ServerPlayerBuilding Serialize() const override;
    // Needs prms.recordProfiles for the profile; a type id the tables no longer know is kept.
    void Deserialize(const ServerPlayerBuilding& record, const SerializerParams& prms) override;

private:
    std::string _id;
    std::string _typeId;
    int _level = 0;
    const BuildingProfile* _profile = nullptr;   // shared design record
    engine::Vector3 _pos;
    engine::Vector3 _rot;
    bool _isMovable = false;
    BuildingViewMode _viewMode = BuildingViewMode::Normal;
    int _upgradeStartTime = 0;
};

} // namespace game

template <>
struct engine::EnumNames<game::BuildingViewMode> {
    using E = game::BuildingViewMode;
    static constexpr engine::EnumEntry<E> entries[] = {{E::Normal, "Normal"}, {E::CustomView, "CustomView"}};
};
