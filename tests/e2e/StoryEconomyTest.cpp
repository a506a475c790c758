// The camp story's economy on a new profile: every quest can be done from what the camp holds when
// it starts, without tools it does not have and without coins, and each quest's hint points where
// its items lie.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ShippedCamp.h"
#include "core/GameContextRoot.h"
#include "data/camp/ResourceMiningInfo.h"
#include "data/items/BuildingProfile.h"
#include "data/items/CraftRecipe.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/orders/IOrderTargets.h"
#include "data/saves/PlayerLogic.h"
#include "location/CustomObjectBase.h"
#include "location/ResourceView.h"
#include "story/quests/QuestTargetTakeResources.h"

using testsupport::kCamp;
using testsupport::ShippedCamp;

namespace {

constexpr const char* kWood = "id-item-wood1";
constexpr const char* kStone = "id-item-stone1";

using Amounts = std::map<std::string, int>;

Amounts Sum(const std::vector<game::ItemPtr>& items) {
    Amounts sum;
    for (const game::ItemPtr& item : items) {
        if (item && item->ItemProfile()) sum[item->ItemProfile()->Id()] += item->Amount();
    }
    return sum;
}

// What one quest of the story asks, as this table expects it of the shipped data.
struct Step {
    const char* quest;          // the quest's object under GameData/Episode_0
    Amounts held;               // must be in the storage at once (nothing is used up)
    Amounts used;               // used up by the work the quest asks for (a tool's recipe, a repair)
    const char* tool;           // worn by someone for that work: made at the workbench, or null
    std::map<std::string, std::string> source;  // item -> tag of the camp's tool-less resource that yields it
};

} // namespace

TEST(StoryEconomy, EachQuestIsDoneFromWhatTheNewCampHoldsWithoutToolsOrCoins) {
    const std::vector<Step> story{
        {"Quest_0_0", {{kWood, 1}}, {}, nullptr, {{kWood, "branch"}}},
        {"Quest_0_1", {{kWood, 3}, {kStone, 2}}, {}, nullptr, {{kWood, "branch"}, {kStone, "stone"}}},
        // the van: a hammer made at the workbench, then the repair's wood and stone
        {"Quest_0_2", {}, {{kWood, 2 + 5}, {kStone, 2 + 3}}, "id-item-tool-hammer1", {{kWood, "branch"}, {kStone, "stone"}}},
    };

    ShippedCamp camp;
    auto& logic = *camp.world.scene().FindFirst<game::PlayerLogic>();
    const game::IGameData& data = *game::GameContextRoot::Services().Resolve<game::IGameData>();
    EXPECT_EQ(logic.Coins().Value(), 0) << "a new player has no coins to spend";

    // What the camp's resources give by hand, by their tag: each is taken once until a restart.
    std::map<std::string, Amounts> byHand;
    for (game::ResourceView* resource : camp.world.scene().FindAll<game::ResourceView>()) {
        if (resource->MiningType() != game::MiningType::TakeFromGround) continue;
        for (const game::ResourceMiningInfo& way : resource->MiningInfos()) {
            if (way.RequiredTool()) continue;
            for (const auto& [item, amount] : Sum(way.TakenItems())) byHand[resource->EntityTag()][item] += amount;
        }
    }

    // The quests' own data says what the table says.
    const std::string quests = "GameData/Episode_0/";
    auto* wood = camp.world.scene().Find(quests + "Quest_0_0/Wood", true);
    auto* axe = camp.world.scene().Find(quests + "Quest_0_1/Axe", true);
    ASSERT_TRUE(wood && axe);
    auto* woodTarget = wood->GetComponent<game::QuestTargetTakeResources>();
    auto* axeTarget = axe->GetComponent<game::QuestTargetTakeResources>();
    ASSERT_TRUE(woodTarget && axeTarget);
    EXPECT_EQ(Sum(woodTarget->GetItems()), story[0].held);
    EXPECT_EQ(Sum(axeTarget->GetItems()), story[1].held);
    // and their pointers go to the resources the table names
    for (const auto& [target, step] : {std::pair{woodTarget, &story[0]}, std::pair{axeTarget, &story[1]}}) {
        std::map<std::string, std::string> pointedAt;
        for (const game::QuestResourceNeededEquipmentInfo& info : target->_equipmentInfo) pointedAt[info.ItemProfile] = info.ResourceTag;
        EXPECT_EQ(pointedAt, step->source) << step->quest;
    }

    // The van's repair: its tool and items, the tool's recipe at the workbench a new camp stands with.
    engine::GameObject* vanObject = camp.Object(std::string(kCamp) + "/CustomObjects/Van");
    ASSERT_NE(vanObject, nullptr);
    auto* van = vanObject->GetComponent<game::CustomObjectBase>();
    ASSERT_NE(van, nullptr);
    ASSERT_FALSE(van->StateInfos().empty());
    const game::CustomObjectStateInfo& broken = van->StateInfos().front();
    const game::EquipmentItemProfile* hammer = data.GetItemEquipmentProfile(broken.ReqEquipment);
    ASSERT_NE(hammer, nullptr);
    EXPECT_EQ(hammer->Id(), story[2].tool);
    Amounts repair;
    for (const game::CustomObjectItemAmount& item : broken.ReqItemAmounts) repair[item.Id] += item.Amount;
    const game::BuildingProfile* workbench = data.GetBuilding("id-building-workbench");
    ASSERT_TRUE(workbench && !workbench->BuildingLevels().empty());
    const game::CraftRecipe* hammerRecipe = nullptr;
    for (const game::CraftRecipe* recipe : workbench->BuildingLevels().front().CraftRecipes()) {
        if (Sum(recipe->ResultingItems()).count(hammer->Id())) hammerRecipe = recipe;
    }
    ASSERT_NE(hammerRecipe, nullptr) << "the workbench's first level makes the hammer";
    EXPECT_EQ(hammerRecipe->MustHaveEquipment(), game::EquipmentType::Nothing) << "it takes no tool to make";
    EXPECT_NE(camp.Object(std::string(kCamp) + "/Buildings/Building_Workbench"), nullptr);
    Amounts van_and_hammer = repair;
    for (const auto& [item, amount] : Sum(hammerRecipe->Ingredients())) van_and_hammer[item] += amount;
    EXPECT_EQ(van_and_hammer, story[2].used);

    // Quest by quest, what the ground must have given by then: the items held at once, on top of
    // what earlier work used up, and everything used up so far.
    Amounts used, gathered;
    for (const Step& step : story) {
        SCOPED_TRACE(step.quest);
        for (const auto& [item, amount] : step.held) gathered[item] = std::max(gathered[item], used[item] + amount);
        for (const auto& [item, amount] : step.used) used[item] += amount;
        for (const auto& [item, amount] : used) gathered[item] = std::max(gathered[item], amount);
        for (const auto& [item, amount] : gathered) {
            const auto source = step.source.find(item);
            if (source == step.source.end()) continue;
            EXPECT_GE(byHand[source->second][item], amount)
                << item << " from the camp's \"" << source->second << "\" resources, taken by hand";
        }
    }
}
