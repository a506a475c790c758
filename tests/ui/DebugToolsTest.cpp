// The developer tools in the shipped game: in a normal run the overlay is gone and nothing a
// player taps reaches a cheat; with the device's setting on, the clans button opens the debug
// settings, whose cheats add what they say and whose save slots keep and bring back the profile
// (a broken slot never replaces it).
#include "ShippedCamp.h"
#include "core/Constants.h"
#include "core/popups/InfoPopup.h"
#include "data/items/ItemInventory.h"
#include "data/saves/PlayerLogic.h"
#include "engine/platform/Prefs.h"
#include "LogCapture.h"
#include "ui/meta/DebugTools.h"

using namespace game;
using uitest::ShippedCamp;

namespace {

constexpr const char* kClans = "SafeArea/BottomRow/ButtonClans";

// The shipped camp with the developer tools switched on, as a developer's device has them.
struct CampWithTools {
    ShippedCamp camp;
    DebugSettingsPopup* tools = nullptr;

    CampWithTools() {
        engine::Prefs::SetInt(DebugTools::kSettingKey, 1);
        camp.world.CreateWith<DebugUIInfo>("DebugOverlay");
        camp.world.StepSeconds(1.0);
        camp.Tap(camp.Hud(kClans));
        camp.world.StepSeconds(0.5);
        tools = camp.world.scene().FindFirst<DebugSettingsPopup>();
    }
    void Tap(const std::string& button) {
        engine::GameObject* b = tools->gameObject().Find("Window/Buttons/" + button);
        ASSERT_NE(b, nullptr) << button;
        camp.Tap(*b);
        camp.world.StepSeconds(0.2);
    }
};

} // namespace

TEST(DebugTools, InANormalRunNoTapReachesACheat) {
    ShippedCamp camp;
    EXPECT_EQ(camp.world.scene().FindFirst<DebugUIInfo>(), nullptr) << "the overlay removed itself";
    camp.Tap(camp.Hud(kClans));
    camp.world.StepSeconds(0.5);
    EXPECT_NE(camp.world.scene().FindFirst<InfoPopup>(), nullptr) << "the clans button only says when it opens";
    EXPECT_EQ(camp.world.scene().FindFirst<DebugSettingsPopup>(), nullptr);

    // Opened by its path all the same, the debug settings close at once and their cheats do nothing.
    auto* tools = camp.uiSystem->OpenPopup<DebugSettingsPopup>(Constants::SETTINGS_POPUP);
    ASSERT_NE(tools, nullptr);
    tools->OnPressedButtonAdd100Coins();
    tools->OnCheatAddResource(1);
    tools->OnPressedSaveNewSlot();
    camp.world.StepSeconds(1.0);
    EXPECT_EQ(camp.player->Coins().Value(), 0);
    EXPECT_EQ(camp.player->Inventory().GetItemAmount("id-item-wood1"), 0);
    EXPECT_TRUE(DebugSettingsPopup::SlotIndexes().empty());
    EXPECT_EQ(camp.world.scene().FindFirst<DebugSettingsPopup>(), nullptr);
}

TEST(DebugTools, WithTheSettingOnTheClansButtonOpensCheatsThatAddWhatTheySay) {
    CampWithTools run;
    ASSERT_NE(run.tools, nullptr);
    run.Tap("CHEAT_OnPressedButtonAdd100Coins");
    run.camp.world.StepSeconds(1.0);
    EXPECT_EQ(run.camp.player->Coins().Value(), 100);
    // (The wood completes the new profile's first quest, whose level-up pays coins of its own.)
    run.Tap("CHEAT_OnCheatAddResource1");
    run.Tap("CHEAT_OnCheatAddResource1");
    run.camp.world.StepSeconds(1.0);
    EXPECT_EQ(run.camp.player->Inventory().GetItemAmount("id-item-wood1"), 20);
    run.tools->OnCheatAddResource(7);   // no such cheat
    EXPECT_EQ(run.camp.player->Inventory().GetItemAmount("id-item-wood1"), 20);
}

TEST(DebugTools, SlotsAreNumberedAfterTheLargestIndex) {
    const struct {
        std::vector<std::string> found;
        const char* next;
    } cases[] = {
        {{}, "000001"},
        {{"000001", "000007"}, "000008"},
        {{"notes", "000003"}, "000004"},
    };
    for (const auto& c : cases) EXPECT_EQ(DebugSettingsPopup::NextSlotIndex(c.found), c.next);
}

TEST(DebugTools, ASlotBringsBackTheProfileItKeptAndABrokenOneChangesNothing) {
    CampWithTools run;
    ASSERT_NE(run.tools, nullptr);
    run.Tap("CHEAT_OnPressedSaveNewSlot");
    EXPECT_EQ(DebugSettingsPopup::SlotIndexes(), (std::vector<std::string>{"000001"}));
    run.camp.player->AddExperience(run.camp.gameData->GetLevelInfo(1).ExpLimit());
    run.camp.world.StepSeconds(1.0);
    ASSERT_EQ(run.camp.player->Level().Value(), 2);

    // A slot that is not a profile is refused and the profile file stays as it was.
    const std::string profile = engine::JoinPath(engine::Application::persistentDataPath(), "profile.json");
    ASSERT_TRUE(engine::WriteFileAtomic(engine::JoinPath(DebugSettingsPopup::SlotsFolder(), "000002_profile.json"), "{ broken"));
    const std::string before = engine::ReadFile(profile).bytes;
    testsupport::LogCapture::ExpectError("is not a readable profile");
    EXPECT_FALSE(run.tools->LoadSlot("000002"));
    EXPECT_EQ(engine::ReadFile(profile).bytes, before);
    EXPECT_EQ(run.camp.player->Level().Value(), 2);

    EXPECT_TRUE(run.tools->LoadSlot("000001"));
    run.camp.world.StepSeconds(6.0);
    auto* player = run.camp.world.scene().FindFirst<PlayerLogic>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Level().Value(), 1) << "the game started again on the slot's profile";
}
