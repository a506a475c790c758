// The quest targets made from the quest table: each kind driven through the events of the camp,
// what counts before the quest began, and the table's checks on what it names.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/story/quests/QuestFixture.h"

using namespace game;
using namespace questtest;

namespace {

// One row for each kind under test. An empty before means a new profile needs no preparation,
// while act must be set because the tests call it unchecked.
struct KindCase {
    const char* kind;
    std::string target;                        // the table entry
    std::function<void(QuestWorld&)> before;   // the profile before the quest starts
    std::function<void(QuestWorld&)> act;      // what the player does
    int targetValue;
};

// Each row starts with the target unmet, sometimes partly done, and its act finishes it. For
// example, with 1 and 2 needed for boats and nets, before sets boats to 1, and act sets nets to 3,
// which counts as one finished line: 2 in all.
std::vector<KindCase> KindCases() {
    // Target values follow from the fixture data. The tent's second price line is 3 stone, three
    // ropes at 2 wood each need 6, and a rope plus a torch need 4. Two level-ups on a tent that
    // needs one still count as 1. The militant stumps count down from the stored 3, so 0 left
    // means 3 done. A meal counts by the rise in energy: 5 after a loss of 20 is enough.
    return {
        {"QuestTargetTakeResources",
         R"({"kind": "QuestTargetTakeResources", "items": [{"itemId": "id-item-wood", "amount": 2}, {"itemId": "id-item-stone", "amount": 1}]})",
         [](QuestWorld& w) { w.Give(kWood, 1); },
         [](QuestWorld& w) {
             // One wood is held already, so this makes 5 against a need of 2. Capped at 2 and
             // joined by one stone, the total is 3.
             w.Give(kWood, 4);   // more than needed counts only what is needed
             w.Give(kStone, 1);
         },
         3},
        {"QuestTargetTakeResourcesForBuilding",
         R"({"kind": "QuestTargetTakeResourcesForBuilding", "buildingId": "id-building-tent", "buildingLevel": 1, "oneResourceOnlyIndex": 1})",
         nullptr, [](QuestWorld& w) { w.Give(kStone, 3); }, 3},
        {"QuestTargetTakeResourcesForCrafting",
         R"({"kind": "QuestTargetTakeResourcesForCrafting", "recipeId": "id-recipe-rope", "countItems": 3})", nullptr,
         [](QuestWorld& w) { w.Give(kWood, 6); }, 6},
        {"QuestTargetTakeResourcesForCraftingAlt",
         R"({"kind": "QuestTargetTakeResourcesForCraftingAlt", "recipeIds": ["id-recipe-rope", "id-recipe-torch"]})", nullptr,
         [](QuestWorld& w) { w.Give(kWood, 4); }, 4},
        {"QuestTargetUpgradeBuilding",
         R"({"kind": "QuestTargetUpgradeBuilding", "mustBeUpgradedBuilding": [{"buildingId": "id-building-tent", "level": 1}]})",
         [](QuestWorld& w) { w.logic->AddBuilding(w.Tent(), 0); },
         [](QuestWorld& w) { w.logic->Buildings().back()->LevelUpNow(); w.logic->Buildings().back()->LevelUpNow(); }, 1},
        {"QuestTargetCommonParameterValues",
         R"({"kind": "QuestTargetCommonParameterValues", "parameterTitles": ["t1", "t2"], "parameterNames": ["boats", "nets"], "parameterValues": [1, 2]})",
         [](QuestWorld& w) { w.logic->SetParameter("boats", "1", false); },
         [](QuestWorld& w) { w.logic->SetParameter("nets", "3", false); }, 2},
        {"QuestTargetCreateBuilding", R"({"kind": "QuestTargetCreateBuilding", "mustBeCreatedBuildings": ["id-building-tent"]})",
         nullptr, [](QuestWorld& w) { w.logic->AddBuilding(w.Tent(), 0); }, 1},
        {"QuestTargetEquipItems", R"({"kind": "QuestTargetEquipItems", "eqItems": ["id-item-stone-axe"], "equipOnUsers": 2})",
         [](QuestWorld& w) { w.Equip(kWren, kAxe); }, [](QuestWorld& w) { w.Equip(kOskar, kAxe); }, 2},
        {"QuestTargetFeedCharacter", R"({"kind": "QuestTargetFeedCharacter", "characterIds": ["id-character-wren"]})",
         [](QuestWorld& w) { w.Character(kWren).IncrementEnergy(-20.f); },
         [](QuestWorld& w) { w.Character(kWren).IncrementEnergy(5.f); }, 1},
        {"QuestTargetSubtargetsList",
         R"({"kind": "QuestTargetSubtargetsList", "subtargets": [
               {"kind": "QuestSubtargetTakedItem", "itemId": "id-item-wood", "total": 2},
               {"kind": "QuestSubtargetCommonParameterValue", "parameterName": "boats", "total": 1}]})",
         [](QuestWorld& w) { w.Give(kWood, 2); }, [](QuestWorld& w) { w.logic->SetParameter("boats", "1", false); }, 2},
        {"QuestTargetContactWithFarm", R"({"kind": "QuestTargetContactWithFarm"})", nullptr,
         [](QuestWorld& w) { w.logic->SetParameter("custom_object_farm_state", "1", false); }, 1},
        {"QuestTargetCustomObject", R"({"kind": "QuestTargetCustomObject", "customObjectId": "id-custom-object-van", "customObjectState": 2})",
         [](QuestWorld& w) { w.logic->AddCustomObject("id-custom-object-van", 1); },
         [](QuestWorld& w) { w.logic->ChangeCustomObjectState("id-custom-object-van", 3); }, 1},   // past the state counts
        {"QuestTargetDestroyMilitantStumps", R"({"kind": "QuestTargetDestroyMilitantStumps"})",
         [](QuestWorld& w) { w.logic->SetParameter("show_militant_stumps", "3", false); },
         [](QuestWorld& w) { w.logic->SetParameter("show_militant_stumps", "0", false); }, 3},
        {"QuestTargetHealingStartCharacter",
         R"({"kind": "QuestTargetHealingStartCharacter", "characterId": "id-character-wren", "healingBuildingType": "id-building-tent"})",
         [](QuestWorld& w) { w.Character(kWren).IncrementHp(-100.f); },
         [](QuestWorld& w) { w.Character(kWren).StartHealing(kTent); }, 1},
        {"QuestTargetHealingEndCharacter",
         R"({"kind": "QuestTargetHealingEndCharacter", "characterIds": ["id-character-wren"], "healingBuildingType": "id-building-tent"})",
         [](QuestWorld& w) { w.Character(kWren).IncrementHp(-300.f); },
         [](QuestWorld& w) { w.Character(kWren).IncrementHp(300.f); }, 1},
    };
}

} // namespace

TEST(QuestTargets, EachKindIsMetThroughItsEventsAndNotBefore) {
    for (const KindCase& c : KindCases()) {
        SCOPED_TRACE(c.kind);
        QuestWorld w;
        // A std::function made from nullptr is empty, and calling it would throw, so rows without
        // preparation are skipped here.
        if (c.before) c.before(w);
        // Built after the preparation, so the target meets a profile that already holds the
        // earlier state.
        QuestTargetBase* target = w.Target(c.target);
        ASSERT_NE(target, nullptr);
        target->SetIsActive(true);
        EXPECT_EQ(target->TargetValue(), c.targetValue);
        EXPECT_FALSE(target->IsCompleted(*w.logic)) << "not met before the player acts";
        // Strictly below the goal and not necessarily 0, because several rows start partly done.
        EXPECT_LT(target->CurrentValue().Value(), c.targetValue);
        c.act(w);
        // Gives targets that update on a frame, and not at once on an event, the chance to do so.
        w.world.Step();
        EXPECT_TRUE(target->IsCompleted(*w.logic));
        EXPECT_EQ(target->CurrentValue().Value(), c.targetValue);
    }
}

TEST(QuestTargets, ATargetWhoseConditionHoldsAlreadyIsMetAtItsFirstTest) {
    for (const KindCase& c : KindCases()) {
        // Wrapped in a std::string because comparing two char pointers would compare addresses
        // instead of text.
        if (std::string(c.kind) == "QuestTargetFeedCharacter") continue;   // counts only meals after the quest began
        SCOPED_TRACE(c.kind);
        QuestWorld w;
        if (c.before) c.before(w);
        // Both the preparation and the player's action come before the target exists, so it sees
        // none of their events and has to read the finished state from the profile.
        c.act(w);
        QuestTargetBase* target = w.Target(c.target);
        ASSERT_NE(target, nullptr);
        target->SetIsActive(true);
        // Asked directly after switching on, without a frame between, so the target may not depend
        // on a later update.
        EXPECT_TRUE(target->IsCompleted(*w.logic));
    }
}

TEST(QuestTargets, ItemsArrivingShowTheCappedProgressAndAnInactiveTargetIsNeverMet) {
    QuestWorld w;
    QuestTargetBase* target = w.Target(
        R"({"kind": "QuestTargetTakeResources", "items": [{"itemId": "id-item-wood", "amount": 5}, {"itemId": "id-item-stone", "amount": 3}]})");
    ASSERT_NE(target, nullptr);
    // More wood than needed and too little stone are already held, which leaves something to
    // measure the moment the target is switched on.
    w.Give(kWood, 7);
    w.Give(kStone, 1);
    EXPECT_FALSE(target->IsCompleted(*w.logic)) << "not yet switched on";
    // The profile holds countable items, yet a target that is switched off must not show them.
    EXPECT_EQ(target->CurrentValue().Value(), 0);

    target->SetIsActive(true);
    EXPECT_FALSE(target->IsCompleted(*w.logic));
    // Each line is capped before adding: min(7, 5) + min(1, 3) = 6. Adding first would give 8, the
    // full goal, with two stones still missing.
    EXPECT_EQ(target->CurrentValue().Value(), 6);
    w.Give(kWood, 1);
    EXPECT_EQ(target->CurrentValue().Value(), 6) << "the panel never reads more than is needed";
    w.Give(kStone, 2);
    // Stone reaches 3, so the lines give 5 + 3 = 8. The value is read before IsCompleted is
    // called, so the arriving item alone must have updated it.
    EXPECT_EQ(target->CurrentValue().Value(), 8);
    EXPECT_TRUE(target->IsCompleted(*w.logic));

    target->SetIsActive(false);
    // All items are still held, so only being switched off makes the answer false.
    EXPECT_FALSE(target->IsCompleted(*w.logic));
}

TEST(QuestTargets, EachWornItemCountsOnlyUpToItsOwnNeed) {
    // Two characters in the first item do not stand in for nobody in the second.
    QuestWorld w;
    // The same axe is listed twice and no number of wearers is given, so each line needs one.
    QuestTargetBase* target = w.Target(R"({"kind": "QuestTargetEquipItems", "eqItems": ["id-item-stone-axe", "id-item-stone-axe"]})");
    ASSERT_NE(target, nullptr);
    target->SetIsActive(true);
    w.Equip(kWren, kAxe);
    w.Equip(kOskar, kAxe);
    EXPECT_TRUE(target->IsCompleted(*w.logic));   // the same item twice: both lines are done
    auto* lines = dynamic_cast<IQuestTargetDoTasks*>(target);
    ASSERT_NE(lines, nullptr);
    // Two characters wear the axe, but each line stops at its own need of 1 and does not show 2.
    EXPECT_EQ(lines->TaskCountsCurrent(), (std::vector<int>{1, 1}));

    QuestWorld other;
    // A separate world, so the axes worn above do not count here. The second item is worn by
    // nobody.
    QuestTargetBase* two = other.Target(R"({"kind": "QuestTargetEquipItems", "eqItems": ["id-item-stone-axe", "id-item-speedup-1h"]})");
    ASSERT_NE(two, nullptr);
    two->SetIsActive(true);
    other.Equip(kWren, kAxe);
    other.Equip(kOskar, kAxe);
    // Adding up the wearers would give 2 and wrongly meet the goal. Capped per line it is min(2,
    // 1) + 0 = 1.
    EXPECT_FALSE(two->IsCompleted(*other.logic));
    EXPECT_EQ(two->CurrentValue().Value(), 1);
    EXPECT_EQ(dynamic_cast<IQuestTargetDoTasks*>(two)->TaskCountsCurrent(), (std::vector<int>{1, 0}));
}

// Only Wren is fed in each case, so the outcome depends on who is listed and on whether one meal
// is enough.
TEST(QuestTargets, AFeedingTargetIsMetByTheListedCharactersTheProfileHas) {
    struct Case {
        const char* what;
        const char* ids;
        bool anyFeeding;
        bool expectMet;
    };
    const Case cases[] = {
        {"a listed character the profile lacks does not block it", R"(["id-character-wren", "id-character-mira"])", false, true},
        {"one of two fed is not enough", R"(["id-character-wren", "id-character-oskar"])", false, false},
        {"one of two fed is enough when any meal counts", R"(["id-character-wren", "id-character-oskar"])", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QuestWorld w;
        // Mira is added to the design data so that the table accepts her id. The profile was made
        // before that and has no record of her, which is the situation the first case needs.
        auto mira = std::make_unique<CharacterProfile>();
        GameDataTables tables = QuestTables();
        mira->SetId("id-character-mira");
        tables.characters.push_back(std::move(mira));
        w.gameData->SetTables(std::move(tables));
        // Both characters lose energy before the target starts, so a later meal has room to raise
        // it.
        w.Character(kWren).IncrementEnergy(-20.f);
        w.Character(kOskar).IncrementEnergy(-20.f);
        // The flag is written into the JSON as the word true or false, since the table's text is
        // parsed like any other.
        QuestTargetBase* target = w.Target(std::string(R"({"kind": "QuestTargetFeedCharacter", "characterIds": )") + c.ids +
                                           R"(, "completeAfterAnyFeeding": )" + (c.anyFeeding ? "true" : "false") + "}");
        ASSERT_NE(target, nullptr);
        target->SetIsActive(true);
        w.Character(kWren).IncrementEnergy(10.f);
        // With Wren and the absent Mira, one meal meets the target. With Oskar listed and unfed it
        // does not, unless any single feeding completes it.
        EXPECT_EQ(target->IsCompleted(*w.logic), c.expectMet);
    }
}

TEST(QuestTargets, TheTableRefusesWhatTheDesignDataLacksNamingTheFileAndTheKey) {
    struct Case {
        const char* what;
        std::string target;
        const char* expectInError;
    };
    // Each row gives a piece of the expected message and not the whole of it. The pieces hold the
    // path to the faulty key or the rejected name, so a change in the wording around them does not
    // break the test.
    const Case cases[] = {
        {"an unknown kind", R"({"kind": "QuestTargetPlantTrees"})", "Quests.json: Episodes[0].quests[0].targets[0].kind"},
        {"an unknown item", R"({"kind": "QuestTargetTakeResources", "items": [{"itemId": "id-item-gold", "amount": 1}]})",
         "targets[0].items[0].itemId: names no item 'id-item-gold'"},
        {"an unknown building", R"({"kind": "QuestTargetCreateBuilding", "mustBeCreatedBuildings": ["id-building-castle"]})",
         "targets[0].mustBeCreatedBuildings: names no building 'id-building-castle'"},
        {"a misspelt field", R"({"kind": "QuestTargetCreateBuilding", "mustBeCreatedBuilding": ["id-building-tent"]})",
         "mustBeCreatedBuilding: is not a known field"},
        {"an item that cannot be worn", R"({"kind": "QuestTargetEquipItems", "eqItems": ["id-item-wood"]})",
         "'id-item-wood' is not an item that can be worn"},
        {"an unknown subtarget", R"({"kind": "QuestTargetSubtargetsList", "subtargets": [{"kind": "QuestSubtargetSing"}]})",
         "subtargets[0].kind"},
        // an empty set would be met before the player did anything
        {"a set of no points", R"({"kind": "QuestTargetVisitMapPoiSet", "pointOfInterestIds": [], "targetTitles": []})",
         "pointOfInterestIds: needs at least one point"},
        {"a point without its line's title",
         R"({"kind": "QuestTargetVisitMapPoiSet", "pointOfInterestIds": ["Wolves_01", "Chest_01"], "targetTitles": ["t"]})",
         "targetTitles: needs one title for each of the 2 points"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each case before the table is built, because each broken table logs an
        // error with this file name.
        testsupport::LogCapture::ExpectError("Quests.json");
        QuestWorld w;
        const std::vector<engine::GameObject*> built = w.BuildQuest(c.target);
        EXPECT_TRUE(built.empty());
        // Stops the test here if no error was reported, since front() on an empty list below would
        // be undefined.
        ASSERT_FALSE(w.report.ok());
        EXPECT_NE(w.report.errors.front().find(c.expectInError), std::string::npos) << w.report.errors.front();
        // A frame passes before the search, so objects marked for removal during the failed build
        // have time to go.
        w.world.Step();
        // Searched under the game data's object because BuildQuest hands that to the builder as
        // the place for new episodes.
        EXPECT_EQ(w.gameData->gameObject().Find("Episode_1"), nullptr) << "nothing of a broken table is left";
    }
}
