/*
 * Fills the record of one building in several ways, from an order's parameters, from a design
 * profile, from a building in the scene or from a save, and writes it back out. Place and rotation
 * are text in orders and saves but vectors in the record, so both directions go through the
 * record-text helpers. The profile pointer is never saved: the type id is, and the profile is
 * looked up again from it on reading.
 */
#include "data/records/BuildingData.h"

#include <optional>
#include <string_view>

#include "data/camp/IBuilding.h"
#include "data/items/BuildingProfile.h"
#include "data/records/IRecordProfiles.h"
#include "data/saves/RecordText.h"
#include "engine/platform/Log.h"
#include "engine/scene/Transform.h"
#include "engine/text/Numbers.h"

namespace game {
namespace {

// The value of the first parameter of that name; "" when there is none.
std::string ParameterValue(std::span<const ServerPlayerParameter> list, std::string_view name) {
    for (const ServerPlayerParameter& parameter : list) {
        if (parameter.Name == name) return parameter.Value;
    }
    return "";
}

// "True" or "False" in any capitalisation, blanks around allowed.
std::optional<bool> ParseBoolText(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // Only the letters of text are lowered, so word must be given in lower case: "TRUE" matches
    // "true", but nothing in capitals would match "True". The size test comes first and keeps
    // text[i] in range.
    auto equalsIgnoringCase = [&](std::string_view word) {
        if (text.size() != word.size()) return false;
        for (size_t i = 0; i < word.size(); ++i) {
            char c = text[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != word[i]) return false;
        }
        return true;
    };
    if (equalsIgnoringCase("true")) return true;
    if (equalsIgnoringCase("false")) return false;
    return std::nullopt;
}

} // namespace

// An order carries no view mode or upgrade start, so those two keep their defaults, Normal and 0.
BuildingData::BuildingData(std::span<const ServerPlayerParameter> inData, const IRecordProfiles* gameData) {
    _id = ParameterValue(inData, "building_id");
    _typeId = ParameterValue(inData, "building_type_id");
    std::string level = ParameterValue(inData, "building_level");
    if (std::optional<int> parsed = engine::ParseInt(level)) {
        _level = *parsed;
    } else {
        // _level is not touched here and keeps its default 0.
        engine::Log::Error("Building " + _id + " was ordered with the level '" + level + "'; it is taken as 0");
    }
    _profile = gameData ? gameData->GetBuilding(_typeId) : nullptr;
    _pos = RecordTextToVector(ParameterValue(inData, "building_pos"));
    _rot = RecordTextToVector(ParameterValue(inData, "building_rot"));
    // A missing or unreadable flag counts as not movable: " TRUE " gives true, while "1" and ""
    // give false.
    _isMovable = ParseBoolText(ParameterValue(inData, "is_movable")).value_or(false);
}

BuildingData::BuildingData(const BuildingProfile* profile) : _profile(profile) {
    // Set at once, so a record saved before its building stands in the scene still names its
    // profile when it is read back.
    if (profile) _typeId = profile->Id();
}

// With no building, Setup returns at once and the record keeps its default values, the mode
// included.
BuildingData::BuildingData(const IBuilding* building, BuildingViewMode mode) { Setup(building, mode); }

// Can run again on a record already in use: it overwrites what the building knows and leaves
// _upgradeStartTime alone, so a running upgrade keeps its start.
void BuildingData::Setup(const IBuilding* building, BuildingViewMode mode) {
    if (!building) return;
    _id = building->Id();
    _level = building->Level();
    _profile = building->BuildingProfile();
    _typeId = _profile ? _profile->Id() : std::string();
    _pos = building->Transform().position();
    // eulerAngles are each in [0, 360): a turn of -90 degrees is kept as 270.
    _rot = building->Transform().eulerAngles();
    _viewMode = mode;
    _isMovable = building->IsEnabledToMove();
}

ServerPlayerBuilding BuildingData::Serialize() const {
    ServerPlayerBuilding record;
    record.Id = _id;
    record.TypeId = _typeId;
    record.Level = _level;
    record.Pos = VectorToRecordText(_pos);
    record.Rot = VectorToRecordText(_rot);
    record.IsMovable = _isMovable;
    record.UpgradeStartTime = _upgradeStartTime;
    record.ViewMode = static_cast<int>(_viewMode);
    return record;
}

void BuildingData::Deserialize(const ServerPlayerBuilding& record, const SerializerParams& prms) {
    _id = record.Id;
    _typeId = record.TypeId;
    _level = record.Level;
    _isMovable = record.IsMovable;
    _upgradeStartTime = record.UpgradeStartTime;
    // The number is not checked against the enum; one without a name here, such as 7, is held and
    // written back as 7.
    _viewMode = static_cast<BuildingViewMode>(record.ViewMode);
    // The type id was copied from the record above, not from the profile, so a failed lookup loses
    // nothing that Serialize writes.
    _profile = prms.recordProfiles ? prms.recordProfiles->GetBuilding(record.TypeId) : nullptr;
    if (!_profile) {
        engine::Log::Warning("Building " + record.Id + " names no building profile ('" + record.TypeId +
                             "'); it is kept as saved");
    }
    _pos = RecordTextToVector(record.Pos);
    _rot = RecordTextToVector(record.Rot);
}

} // namespace game
