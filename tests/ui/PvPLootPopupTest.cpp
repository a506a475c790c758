// The loot popup after a won raid, from its shipped template in the shipped camp: a line per
// character that fought (a fallen one's slots locked and its face red), the rival's storage, taps
// moving whole stacks across, and what each character takes home when it closes.
#include "ShippedCamp.h"
#include "core/popups/InfoPopup.h"
#include "data/records/CharacterData.h"
#include "data/saves/PvPData.h"
#include "engine/core/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/camp/popups/StorageSlotView.h"
#include "ui/pvp/PvPStealFromOpponentStoragePopup.h"

using namespace game;

TEST(PvPLootPopup, CharactersThatFoughtCarryWhatIsTappedAcrossAndAFallenOneNothing) {
    uitest::ShippedCamp camp;
    PvPData& pvp = camp.player->PvPData();
    pvp.ChangeBattleState(PvPBattleState::BattleInProcess, std::vector<std::string>{"id-character-gustav", "id-character-fabricia"});
    camp.player->GetCharacter("id-character-fabricia")->SetAfterBattleHP(0.f);
    ASSERT_EQ(pvp.RewardSlotsPerChar(), 2);

    // A rival's storage of at least three stacks.
    auto reward = std::make_shared<PvPDataReward>();
    for (uint64_t seed = 1; reward->Items().size() < 3 && seed < 200; ++seed) {
        engine::Random random(seed);
        reward->Generate(*camp.player, *camp.gameData, &random);
    }
    ASSERT_GE(reward->Items().size(), 3u);

    auto* popup = camp.uiSystem->OpenPopup<PvPStealFromOpponentStoragePopup>(IPvPLootPopup::kPath, {reward});
    ASSERT_NE(popup, nullptr);
    camp.world.Step(2);
    const auto view = [&](const std::string& path) {
        engine::Transform* t = popup->transform().Find("Window/" + path);
        EXPECT_NE(t, nullptr) << path;
        return t ? t->gameObject().GetComponent<StorageSlotView>() : nullptr;
    };
    const auto own = [&](const char* who, int i) {
        return view(std::string("Lines/Content/Line_id-character-") + who + "/Slots/Slot_" + std::to_string(i));
    };
    const auto opp = [&](int i) { return view("OpponentStorage/Slot_" + std::to_string(i)); };

    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(own("gustav", i)->IsLocked(), i >= 2) << i;
        EXPECT_TRUE(own("fabricia", i)->IsLocked()) << i;
    }
    EXPECT_EQ(popup->transform().Find("Window/Lines/Content/Line_id-character-fabricia/Icon")->gameObject().GetComponent<engine::Image>()->color(),
              engine::Color(1.f, 0.f, 0.f, 1.f));
    EXPECT_EQ(popup->Board().Opponent().size(), static_cast<size_t>(reward->FreeSlots()));

    opp(1)->OnClick();
    EXPECT_EQ(own("gustav", 0)->Item(), reward->Items()[1]);
    EXPECT_TRUE(opp(1)->IsEmpty());
    own("fabricia", 0)->OnClick();   // locked: nothing
    opp(0)->OnClick();
    EXPECT_EQ(own("gustav", 1)->Item(), reward->Items()[0]);
    // Both of gustav's slots taken, fabricia's locked: the third stack stays, and the player is told.
    opp(2)->OnClick();
    EXPECT_EQ(opp(2)->Item(), reward->Items()[2]);
    ASSERT_EQ(camp.world.scene().FindAll<InfoPopup>(false).size(), 1u);
    EXPECT_EQ(camp.world.scene().FindFirst<InfoPopup>(false)->gameObject().GetComponentInChildren<engine::Text>(true)->text(),
              "There is no room for the loot.");
    // A stack given back goes to the first empty slot of the rival's storage (the first, here).
    own("gustav", 0)->OnClick();
    EXPECT_EQ(opp(0)->Item(), reward->Items()[1]);
    EXPECT_TRUE(own("gustav", 0)->IsEmpty());

    const auto loot = popup->TakeItemsByChar();
    ASSERT_EQ(loot.size(), 2u);
    EXPECT_EQ(loot[0]->CharId(), "id-character-gustav");
    EXPECT_EQ(loot[0]->Items(), std::vector<ItemPtr>{reward->Items()[0]});
    EXPECT_TRUE(loot[1]->Items().empty());
}
