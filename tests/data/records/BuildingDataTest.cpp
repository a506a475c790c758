/*
 * Checks the records behind buildings, storages and custom objects. A building record can be
 * filled from an order's text parameters, from a building standing in a scene, or from a save, and
 * the tests follow each way through to the getters or the serialized struct. DesignTables provides
 * the profiles that type ids are resolved to, and a record points at the table's own profile, so
 * the tables are declared before the records. The last test listens to a custom object's state
 * event.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"
#include "RecordTables.h"
#include "data/camp/IBuilding.h"
#include "data/records/BuildingData.h"
#include "data/records/CustomObjectData.h"
#include "data/records/StorageData.h"
#include "engine/rx/Owner.h"
#include "engine/scene/Transform.h"

using namespace game;
using recordtest::DesignTables;
using testsupport::LogCapture;

namespace {

// A building standing in a test scene.
class SceneBuilding : public IBuilding {
public:
    // Keeps a reference to the object and a plain pointer to the profile, so both must outlive
    // this building.
    SceneBuilding(engine::GameObject& object, std::string id, int level, const game::BuildingProfile* profile, bool movable)
        : _object(object), _id(std::move(id)), _level(level), _profile(profile), _movable(movable) {}

    const std::string& Id() const override { return _id; }
    int Level() const override { return _level; }
    const game::BuildingProfile* BuildingProfile() const override { return _profile; }
    // Read from the object on each call, so a later move of the object is seen here too.
    const engine::Transform& Transform() const override { return _object.transform(); }
    const std::string& BuildingPopupPath() const override { return _popup; }
    bool IsEnabledToMove() const override { return _movable; }

private:
    engine::GameObject& _object;
    std::string _id;
    int _level;
    const game::BuildingProfile* _profile;
    bool _movable;
    // Stays empty. BuildingPopupPath returns a reference, so it needs a string that lives as long
    // as the building.
    std::string _popup;
};

} // namespace

TEST(BuildingData, FromAnOrdersParameters) {
    DesignTables tables;
    const BuildingProfile& workbench = tables.Building("id-building-workbench");
    // An order carries every value as text, numbers and vectors included, and the record finds
    // each one by its key.
    std::vector<ServerPlayerParameter> full{{"building_id", "b-7"},
                                            {"building_type_id", "id-building-workbench"},
                                            {"building_level", "2"},
                                            {"building_pos", "(1.000, 0.000, 2.500)"},
                                            {"building_rot", "(0.000, 180.000, 0.000)"},
                                            {"is_movable", "True"}};
    BuildingData building(full, &tables);
    EXPECT_EQ(building.Id(), "b-7");
    EXPECT_EQ(building.TypeId(), "id-building-workbench");
    // The same address as in the tables: the type id is resolved to the existing profile, not to a
    // copy.
    EXPECT_EQ(building.Profile(), &workbench);
    EXPECT_EQ(building.Level(), 2);
    EXPECT_EQ(building.Pos(), (engine::Vector3{1.f, 0.f, 2.5f}));
    EXPECT_EQ(building.Rot(), (engine::Vector3{0.f, 180.f, 0.f}));
    EXPECT_TRUE(building.IsMovable());

    // Only the word "true", in whatever case, makes a building movable. Other words, "1", an empty
    // text and a missing parameter all mean false.
    struct Case {
        const char* text;   // nullptr: no "is_movable" parameter
        bool movable;
    } cases[] = {{nullptr, false}, {"true", true}, {"TRUE", true}, {"False", false}, {"yes", false}, {"1", false}, {"", false}};
    for (const Case& c : cases) {
        // Leaves out the id, type, position and rotation, so these cases also show that an order
        // without them can be read.
        std::vector<ServerPlayerParameter> parameters{{"building_level", "0"}};
        // A null text stands for a missing parameter and is kept apart from "", which is present
        // but empty.
        if (c.text) parameters.push_back({"is_movable", c.text});
        EXPECT_EQ(BuildingData(parameters, &tables).IsMovable(), c.movable) << (c.text ? c.text : "(missing)");
    }
}

TEST(BuildingData, ALevelThatIsNoNumberIsTakenAsZero) {
    DesignTables tables;
    // Set before the record is built, because reading the level "two" is what logs the error.
    LogCapture::ExpectError("was ordered with the level 'two'");
    std::vector<ServerPlayerParameter> parameters{{"building_id", "b-1"}, {"building_level", "two"}};
    EXPECT_EQ(BuildingData(parameters, &tables).Level(), 0);
}

TEST(BuildingData, TakesPlaceAndTurnFromTheSceneBuildingWithAnglesIn0To360) {
    testsupport::TestWorld world;
    DesignTables tables;
    const BuildingProfile& tent = tables.Building("id-building-tent");
    engine::GameObject& object = world.Create("Tent");
    object.transform().SetPosition({4.f, 0.f, -6.f});
    // The engine accepts negative angles, but the record saves them within one turn: -90 + 360 =
    // 270.
    object.transform().SetEulerAngles({0.f, -90.f, 0.f});
    SceneBuilding scene(object, "b-tent", 1, &tent, true);

    BuildingData building(&scene, BuildingViewMode::Normal);
    EXPECT_EQ(building.Id(), "b-tent");
    EXPECT_EQ(building.TypeId(), "id-building-tent");
    EXPECT_EQ(building.Level(), 1);
    EXPECT_TRUE(building.IsMovable());
    ServerPlayerBuilding record = building.Serialize();
    EXPECT_EQ(record.Pos, "(4.000, 0.000, -6.000)");
    EXPECT_EQ(record.Rot, "(0.000, 270.000, 0.000)");

    // A null building changes nothing at all. Even the view mode passed along is not taken, as the
    // saved record still compares equal.
    building.Setup(nullptr, BuildingViewMode::CustomView);   // nothing to take
    EXPECT_EQ(building.Serialize(), record);
}

TEST(BuildingData, RecordRoundTripsAndLevelsUp) {
    DesignTables tables;
    const BuildingProfile& workbench = tables.Building("id-building-workbench");
    // In order: id, type id, level, position, rotation, movable, upgrade start time and view mode
    // as a number.
    ServerPlayerBuilding record{"b-3", "id-building-workbench", 3, "(2.000, 0.000, 1.000)", "(0.000, 90.000, 0.000)",
                                true, 123456, static_cast<int>(BuildingViewMode::CustomView)};
    BuildingData building;
    building.Deserialize(record, tables.Params());
    EXPECT_EQ(building.Profile(), &workbench);
    EXPECT_EQ(building.ViewMode(), BuildingViewMode::CustomView);
    EXPECT_EQ(building.UpgradeStartTime(), 123456);
    EXPECT_EQ(building.Serialize(), record);

    // Raises the level at once, from 3 to 4, and returns the new level.
    EXPECT_EQ(building.LevelUpNow(), 4);
    EXPECT_EQ(building.Level(), 4);
}

TEST(BuildingData, ATypeTheTablesNoLongerKnowIsKept) {
    DesignTables tables;
    // No such type exists in the tables, so the profile is null and a warning is logged. The type
    // id is still held as text, which lets the record be written back unchanged.
    ServerPlayerBuilding record{"b-9", "id-building-windmill", 2, "(0.000, 0.000, 0.000)", "(0.000, 0.000, 0.000)",
                                false, 0, 0};
    BuildingData building;
    building.Deserialize(record, tables.Params());
    EXPECT_EQ(building.Profile(), nullptr);
    EXPECT_TRUE(LogCapture::Contains(engine::LogLevel::Warning, "id-building-windmill"));
    EXPECT_EQ(building.Serialize(), record);
}

TEST(StorageData, ANewStorageRecordNamesItsTypeBeforeItsBuildingStands) {
    DesignTables tables;
    const BuildingProfile& storage = tables.Building("id-building-storage");
    StorageData record(&storage);
    // The id is empty until a building stands, so the type id has to come from the profile given
    // to the constructor.
    EXPECT_EQ(record.Id(), "");
    EXPECT_EQ(record.TypeId(), "id-building-storage");

    // Saved before the camp was built, it still finds its profile when read back.
    StorageData read;
    read.Deserialize(record.Serialize(), tables.Params());
    EXPECT_EQ(read.Profile(), &storage);
    EXPECT_EQ(read.TypeId(), "id-building-storage");
}

namespace {

// Collects the state found in the record at the moment of each event. The handler reads it from
// the record, so the new state must be stored before the event is raised.
struct StateLog : engine::Trackable {
    std::vector<int> seen;
    void OnChange(CustomObjectData* record) { seen.push_back(record->State()); }
};

} // namespace

TEST(CustomObjectData, SetStateReportsOnlyAChange) {
    CustomObjectData van(std::string(CustomObjectData::VAN_ID), 1);
    StateLog log;
    van.OnChangeState.Add(&log, &StateLog::OnChange);

    // The record starts at 1, so setting 1 raises nothing. The first 2 is reported, the second is
    // not, and 0 is reported again: {2, 0}.
    van.SetState(1);
    van.SetState(2);
    van.SetState(2);
    van.SetState(0);
    EXPECT_EQ(log.seen, (std::vector<int>{2, 0}));

    CustomObjectData read;
    // Attached before reading, so an event raised by Deserialize would appear as a third entry in
    // the log.
    read.OnChangeState.Add(&log, &StateLog::OnChange);
    read.Deserialize(van.Serialize(), {});
    EXPECT_EQ(read.Id(), "id-custom-object-van");
    EXPECT_EQ(read.State(), 0);
    EXPECT_EQ(log.seen.size(), 2u);   // reading raises nothing
}
