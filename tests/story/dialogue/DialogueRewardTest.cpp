// The reward row of a dialogue line, in the shipped dialogue popup, with a player service over
// the profile fixture's design data: what the row shows and what reaches the player's storage.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "app/compose/GameCompositionRoot.h"
#include "core/Constants.h"
#include "core/GameContextRoot.h"
#include "core/LocalizationManager.h"
#include "data/items/GameData.h"
#include "data/items/ItemInventory.h"
#include "data/saves/PlayerLogic.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "story/dialogue/DialoguePopup.h"
#include "tests/core/popups/PopupTestScene.h"
#include "tests/data/saves/ProfileFixture.h"
#include "ui/RewardItemView.h"

using namespace game;
using testsupport::LogCapture;

namespace {

struct DialogueRewardScene : popuptest::PopupScene {
    DialogueRewardScene() : PopupScene(BRAMBLEHOLT_ASSETS_DIR) {
        engine::Application::SetSystemLanguage(engine::SystemLanguage::English);
        auto& texts = world.scene().CreateGameObject("LocalizationManager", nullptr, nullptr, false);
        texts.AddComponent<LocalizationManager>()->languagesData = engine::TextAssetRef("Localization/Localization");
        texts.SetActive(true);

        GameDataTables tables = profiletest::FixtureTables();
        for (auto& profile : tables.items) {
            if (profile->Id() == "id-item-wood") {
                profile->SetIconSprite(engine::SpriteRef("Icons/Items/id-item-wood1"));
                profile->SetName("text-id-item-wood1-name");
            }
        }
        gameData = &world.CreateWith<GameData>("GameData");
        gameData->SetTables(std::move(tables));
        logic = &world.CreateWith<PlayerLogic>("PlayerDataAndLogic");
        logic->SetGameData(engine::Ref<IGameData>(gameData));
        logic->SetRepository(engine::Ref<IRepository<ServerPlayer>>(&saves));
        logic->ResetPlayerProfile();
        // Only the services these tests use are in the scene.
        LogCapture::ExpectError("Cannot bind ");
        LogCapture::ExpectError("Nothing is bound to game::IDialogueSystem");
        LogCapture::ExpectError("Nothing is bound to game::IGameController");
        world.CreateWith<GameCompositionRoot>("GameContextRoot");
        world.Step();
    }

    // One line that hands out 3 wood, then one that says goodbye.
    DialoguePopup* Open() {
        DialogueInfo info;
        info.SetId("probe");
        std::vector<Item> rewards;
        rewards.emplace_back(gameData->GetItemProfile("id-item-wood"), 3);
        info.AddLine("text-id-actor-rowan", "Take these.", 0).SetCRewards(std::move(rewards));
        info.AddLine("text-id-actor-mara", "Good luck.", 1);
        DialoguePopup* popup = ui->OpenPopup<DialoguePopup>(Constants::DIALOGUE_POPUP);
        if (popup) popup->Setup(info, false);
        world.StepSeconds(5.0);  // the whole line is shown, and with it the row
        return popup;
    }
    int Wood() const { return logic->Inventory().GetItemAmount("id-item-wood"); }

    profiletest::RecordingRepository& saves = world.CreateWith<profiletest::RecordingRepository>("Recording");
    GameData* gameData = nullptr;
    PlayerLogic* logic = nullptr;
};

class DialogueRewards : public ::testing::Test, public DialogueRewardScene {};

} // namespace

TEST_F(DialogueRewards, ARewardCellShowsTheItemsIconNameAndAmount) {
    DialoguePopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    std::vector<RewardItemView*> cells;
    for (RewardItemView* cell : popup->gameObject().Find("Rewards")->GetComponentsInChildren<RewardItemView>(false)) {
        if (!cell->gameObject().IsDestroyPending()) cells.push_back(cell);
    }
    ASSERT_EQ(cells.size(), 1u);
    engine::GameObject& cell = cells[0]->gameObject();
    EXPECT_EQ(cell.Find("Icon")->GetComponent<engine::Image>()->sprite(), "Icons/Items/id-item-wood1");
    EXPECT_EQ(cell.Find("Count")->GetComponent<engine::Text>()->text(), "x3");
    EXPECT_EQ(cell.Find("Name")->GetComponent<engine::Text>()->text(), "Wood");
}

// The rewards reach the storage once, when the player takes the row; a tap past the row leaves
// them, and the dialogue goes on either way.
TEST(DialogueRewardRow, TakingTheRowGrantsItsRewardsOnce) {
    struct Case {
        const char* name;
        const char* tap;
        int wood;
    };
    const Case cases[] = {{"the row taken", "Rewards", 3}, {"tapped past the row", "Next", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogueRewardScene scene;
        scene.saves.saved.clear();
        DialoguePopup* popup = scene.Open();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->gameObject().Find("Rewards")->activeSelf());
        popup->gameObject().Find(c.tap)->GetComponent<engine::Button>()->Press();
        EXPECT_EQ(popup->CurrentLineIndex(), 1);
        EXPECT_EQ(scene.Wood(), c.wood);
        EXPECT_EQ(scene.saves.saved.size(), c.wood == 0 ? 0u : 1u);

        popup->GetReward();  // the next line has no row: nothing more
        scene.world.StepSeconds(1.0);
        EXPECT_EQ(scene.Wood(), c.wood);
    }
}
