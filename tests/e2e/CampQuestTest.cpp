// The story's first quest on a new profile, met through the camp as a player meets it.
#include <gtest/gtest.h>

#include <string>

#include "ShippedCamp.h"
#include "data/items/ItemInventory.h"
#include "data/orders/IOrder2.h"
#include "data/orders/IOrderTargets.h"
#include "data/saves/PlayerLogic.h"
#include "location/ResourceView.h"
#include "story/scenario/GameScenarioSystem.h"

using testsupport::kCamp;
using testsupport::ShippedCamp;

TEST(CampQuest, TheFirstQuestIsMetByBringingInWoodAndItsRewardReachesTheStorage) {
    ShippedCamp camp({}, 0.0, false);
    auto& logic = *camp.world.scene().FindFirst<game::PlayerLogic>();
    auto& story = *camp.world.scene().FindFirst<game::GameScenarioSystem>();
    ASSERT_TRUE(camp.TapThroughDialogue()) << "the story opens with the arrival";
    EXPECT_EQ(story.CurrentStepId(), "id-quest-ep0-q0");
    EXPECT_EQ(logic.EpisodeQuest().Value(), (std::pair{0, 0}));
    // Read after the dialogue and before the order, so the difference checked at the end covers
    // just what the quest's work brings in.
    const int coinsBefore = logic.Coins().Value();

    engine::GameObject* branch = camp.Object(std::string(kCamp) + "/Resources/Branch_04");
    ASSERT_NE(branch, nullptr);
    auto* resource = branch->GetComponent<game::ResourceView>();
    // The order goes straight to the logic, without the taps and bubble a player uses; the target
    // is handed over as its interface pointer, not as the concrete view.
    ASSERT_NE(logic.CreateOrder(game::Order2Type::Mining, {static_cast<game::IResourceView*>(resource)}), nullptr);
    // Up to 3840 steps, about 64 s of play at 60 steps a second; the bound keeps an order that
    // never finishes from hanging the test.
    for (int i = 0; i < 60 * 64 && !logic.Orders().empty(); ++i) camp.world.Step();
    ASSERT_TRUE(logic.Orders().empty()) << "the wood is in within a minute";
    camp.world.StepSeconds(1.5);

    // after the opening come the arrival dialogue and this quest
    const int next = testsupport::FirstStepAfterOpening(camp.world.scene()) + 2;
    // Counted from the opening's end, not from zero: were the first step after it 3, this expects
    // 5.
    EXPECT_EQ(story.CurrentStepIndex(), next) << "the quest's step is over";
    EXPECT_EQ(logic.GameScenarioStep().Value(), next);
    EXPECT_EQ(logic.Level().Value(), 3) << "the quest's experience takes the player through two levels";
    EXPECT_EQ(logic.Coins().Value(), coinsBefore + 10) << "the level's coins are the player's";
}
