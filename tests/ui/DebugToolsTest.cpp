// The developer tools in the shipped game: in a normal run the overlay is gone and nothing a
// player taps reaches a cheat; with the device's setting on, the clans button opens the debug
// settings (and nothing else), whose cheats add what they say and whose slot list keeps named
// copies of the profile, saves over one and brings one back (a broken slot never replaces it).
#include "ShippedCamp.h"
#include "core/Constants.h"
#include "core/popups/InfoPopup.h"
#include "data/items/ItemInventory.h"
#include "data/saves/PlayerLogic.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/InputField.h"
#include "LogCapture.h"
#include "ui/meta/DebugTools.h"

using namespace game;
using uitest::ShippedCamp;

namespace {

constexpr const char* kClans = "SafeArea/BottomRow/ButtonClans";
constexpr const char* kNewRow = "New slot | Keeps a copy of the profile as it is now";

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
    void Tap(const std::string& button) { TapAt("Window/Cheats/Buttons/" + button); }
    void TapAt(const std::string& path) {
        engine::GameObject* b = tools->gameObject().Find(path);
        ASSERT_NE(b, nullptr) << path;
        camp.Tap(*b);
        camp.world.StepSeconds(0.2);
    }
    // The rows of the slot list as "title | summary" (up to the version), the new-slot row first.
    std::vector<std::string> Rows() {
        std::vector<std::string> shown;
        for (SaveLoadSlotController* row : tools->Rows()) {
            const std::string summary = camp.TextOf(*row->gameObject().Find("Info"));
            shown.push_back(camp.TextOf(*row->gameObject().Find("Title")) + " | " + summary.substr(0, summary.find(" : v.")));
        }
        return shown;
    }
    // Saves through a row's button, titled `title`.
    void SaveAs(const std::string& row, const std::string& title) {
        TapAt("Window/Slots/Rows/" + row + "/SaveButton");
        auto* field = tools->gameObject().Find("Window/SlotName/Box/Name")->GetComponent<engine::InputField>();
        ASSERT_TRUE(field->gameObject().activeInHierarchy());
        field->SetText(title);
        TapAt("Window/SlotName/Box/OkButton");
    }
    std::string TypedTitle() {
        return tools->gameObject().Find("Window/SlotName/Box/Name")->GetComponent<engine::InputField>()->text();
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
    tools->OnPressedInputNewSlotNameOK();
    camp.world.StepSeconds(1.0);
    EXPECT_EQ(camp.player->Coins().Value(), 0);
    EXPECT_EQ(camp.player->Inventory().GetItemAmount("id-item-wood1"), 0);
    EXPECT_TRUE(DebugSettingsPopup::SlotIndexes().empty());
    EXPECT_EQ(camp.world.scene().FindFirst<DebugSettingsPopup>(), nullptr);
}

TEST(DebugTools, WithTheSettingOnTheClansButtonOpensCheatsThatAddWhatTheySay) {
    CampWithTools run;
    ASSERT_NE(run.tools, nullptr);
    EXPECT_EQ(run.camp.world.scene().FindFirst<InfoPopup>(), nullptr) << "no level notice behind the tools";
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
    EXPECT_EQ(run.Rows(), (std::vector<std::string>{kNewRow}));
    run.SaveAs("NewSlot", "before level 2");
    EXPECT_EQ(DebugSettingsPopup::SlotIndexes(), (std::vector<std::string>{"000001"}));
    EXPECT_EQ(run.Rows(), (std::vector<std::string>{kNewRow,
                                                    "before level 2 | Lvl.1, Ep.1, Q.1, AdvMap.1"}));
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

    run.TapAt("Window/Slots/Rows/Slot_000001/LoadButton");
    run.camp.world.StepSeconds(6.0);
    auto* player = run.camp.world.scene().FindFirst<PlayerLogic>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Level().Value(), 1) << "the game started again on the slot's profile";
}

TEST(DebugTools, ANewSlotGoesOnTopAndSavingOverOneKeepsItsIndexAndTheOthers) {
    CampWithTools run;
    ASSERT_NE(run.tools, nullptr);
    run.SaveAs("NewSlot", "first");
    run.camp.player->AddExperience(run.camp.gameData->GetLevelInfo(1).ExpLimit());
    run.camp.world.StepSeconds(1.0);
    run.SaveAs("NewSlot", "second");
    EXPECT_EQ(run.Rows(), (std::vector<std::string>{kNewRow,
                                                    "second | Lvl.2, Ep.1, Q.1, AdvMap.1",
                                                    "first | Lvl.1, Ep.1, Q.1, AdvMap.1"}));
    const std::string second = engine::ReadFile(engine::JoinPath(DebugSettingsPopup::SlotsFolder(), "000002_profile.json")).bytes;

    // Saving over the older slot offers its title, keeps its index and leaves the other alone.
    run.TapAt("Window/Slots/Rows/Slot_000001/SaveButton");
    EXPECT_EQ(run.TypedTitle(), "first");
    run.tools->gameObject().Find("Window/SlotName/Box/Name")->GetComponent<engine::InputField>()->SetText("first, again");
    run.TapAt("Window/SlotName/Box/OkButton");
    EXPECT_EQ(DebugSettingsPopup::SlotIndexes(), (std::vector<std::string>{"000001", "000002"}));
    EXPECT_EQ(run.Rows(), (std::vector<std::string>{kNewRow,
                                                    "second | Lvl.2, Ep.1, Q.1, AdvMap.1",
                                                    "first, again | Lvl.2, Ep.1, Q.1, AdvMap.1"}));
    EXPECT_EQ(engine::ReadFile(engine::JoinPath(DebugSettingsPopup::SlotsFolder(), "000002_profile.json")).bytes, second);
}
