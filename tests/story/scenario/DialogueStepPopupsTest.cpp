// A dialogue of the story and the popups that bring the player news: the dialogue waits until the
// player has closed them, and only the popups that make way for a dialogue are closed by it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/ui/ShippedCamp.h"
#include "core/Constants.h"
#include "core/popups/BasePopup.h"
#include "core/IUISystem.h"
#include "engine/scene/GameObject.h"
#include "story/dialogue/DialoguePopup.h"
#include "story/scenario/GameScenarioStepDialog.h"
#include "shop/FullscreenOfferPopup.h"
#include "ui/meta/LevelUpPopup.h"

using namespace game;

TEST(DialogueStep, WaitsUntilTheLevelUpItsOfferAndTheWelcomeBackPopupsAreClosed) {
    struct Case {
        std::string_view path;
        PopupArgs args;
    };
    const Case cases[] = {
        {LevelUpPopup::kPath, PopupArgs{3, 1}},
        // the offer a new level opens comes with it: the talk after the level-up must not cover it
        {FullscreenOfferPopup::kPath, PopupArgs{}},
        {Constants::PLAYER_RETURN_POPUP, PopupArgs{}},
    };
    for (const Case& c : cases) {
        uitest::ShippedCamp camp;
        ASSERT_NE(camp.uiSystem, nullptr);
        BasePopup* news = camp.uiSystem->OpenPopup<BasePopup>(c.path, c.args);
        ASSERT_NE(news, nullptr) << c.path;
        engine::GameObject& stepObject = camp.world.scene().CreateGameObject("Talk", nullptr, nullptr, false);
        auto& step = *stepObject.AddComponent<GameScenarioStepDialog>();
        step.dialogName = "dialogue_first_tools";
        step.afterSeconds = 1;
        step.ActivateNow();

        camp.world.StepSeconds(3.5);
        EXPECT_EQ(camp.world.scene().FindFirst<DialoguePopup>(), nullptr) << c.path << ": the dialogue waits";
        EXPECT_TRUE(news->gameObject().activeInHierarchy()) << c.path << ": the popup is kept for the player";

        news->OnPressedClosePopup();
        camp.world.StepSeconds(1.5);
        EXPECT_NE(camp.world.scene().FindFirst<DialoguePopup>(), nullptr) << c.path << ": then the dialogue opens";
    }
}
