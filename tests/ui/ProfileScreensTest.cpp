// The profile and settings popup and the level-up popup in the shipped game: the popup opens
// from the player's card with the profile's values, keeps a typed name, switches its tabs and
// the graphics preset, makes its language toggles once, and resets the profile only after the
// player confirms; a level gained shows the level-up popup once with every passed level's
// rewards, which are then in the profile.
#include "ShippedCamp.h"
#include "core/LocalizationManager.h"
#include "data/items/ItemInventory.h"
#include "data/saves/PlayerLogic.h"
#include "engine/core/Random.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "ui/RewardItemView.h"
#include "ui/meta/LevelUpPopup.h"
#include "ui/meta/ProfileAndSettingsPopup.h"

using namespace game;
using uitest::ShippedCamp;

namespace {

constexpr const char* kProfileButton = "SafeArea/TopRow/ProfileButton";

ServerPlayer Saved() {
    ServerPlayer record;
    record.PlayerId = "device-7";
    record.PlayerName = "Mara";
    record.Level = 3;
    record.Experience = 250;
    record.HardCoins = 40;
    return record;
}

struct ProfileRun {
    ShippedCamp camp;
    ProfileAndSettingsPopup* popup = nullptr;

    explicit ProfileRun(std::optional<ServerPlayer> saved = Saved()) : camp(std::move(saved)) {
        camp.Tap(camp.Hud(kProfileButton));
        camp.world.StepSeconds(0.5);
        popup = camp.world.scene().FindFirst<ProfileAndSettingsPopup>();
    }
    engine::GameObject& Part(const std::string& path) {
        engine::GameObject* o = popup ? popup->gameObject().Find(path) : nullptr;
        if (!o) throw std::runtime_error("the popup has no " + path);
        return *o;
    }
    std::string Text(const std::string& path) { return camp.TextOf(Part(path)); }
    void Tap(const std::string& path) {
        camp.Tap(Part(path));
        camp.world.StepSeconds(0.2);
    }
};

} // namespace

TEST(ProfilePopup, OpensFromThePlayersCardWithTheProfilesValues) {
    ProfileRun run;
    ASSERT_NE(run.popup, nullptr);
    EXPECT_EQ(run.Text("Window/PageProfile/NameInput/Text"), "Mara");
    EXPECT_EQ(run.Text("Window/PageProfile/Id"), "device-7");
    EXPECT_EQ(run.Text("Window/PageProfile/Level"), "3");
    EXPECT_EQ(run.Text("Window/PageProfile/Clan"), "No clan");
    EXPECT_EQ(run.Text("Window/PageSettings/Version"), "v" + engine::Application::version());
    // Level 3 of 500 experience, 250 in.
    EXPECT_FLOAT_EQ(run.Part("Window/PageProfile/Experience/Fill").GetComponent<engine::Image>()->fillAmount(), 0.5f);
    // The next level brings the storage's next level and two speed-ups.
    EXPECT_NE(run.Text("Window/PageProfile/NextBuilding/Name"), LocalizationManager::kNotDefined);
    const auto cells = run.Part("Window/PageProfile/NextRewards").GetComponentsInChildren<RewardItemView>(false);
    EXPECT_EQ(cells.size(), 1u);
    const std::vector<std::string> taps = run.camp.TappedButtons();
    EXPECT_NE(std::find(taps.begin(), taps.end(), "profile"), taps.end());
}

// At level 1 the next level unlocks the workbench: the block shows its picture, its name and
// level 1, and a cell for each thing it crafts from its first level, before the level's rewards.
TEST(ProfilePopup, TheNextLevelsBuildingComesWithItsPictureLevelAndRecipes) {
    ServerPlayer saved = Saved();
    saved.Level = 1;
    saved.Experience = 0;
    ProfileRun run(saved);
    ASSERT_NE(run.popup, nullptr);
    EXPECT_EQ(run.Text("Window/PageProfile/NextBuilding/Name"), "Workbench");
    EXPECT_EQ(run.Text("Window/PageProfile/NextBuilding/Level"), "1");
    EXPECT_FALSE(run.Part("Window/PageProfile/NextBuilding/Icon").GetComponent<engine::Image>()->sprite().empty());
    std::vector<std::string> names;
    for (RewardItemView* cell : run.Part("Window/PageProfile/NextRewards").GetComponentsInChildren<RewardItemView>(false)) {
        names.push_back(run.camp.TextOf(cell->transform().Find("Name")->gameObject()));
    }
    ASSERT_GE(names.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 5),
              (std::vector<std::string>{"Stone axe", "Stone pick", "Shears", "Hammer", "Hunting spear"}));
}

TEST(ProfilePopup, KeepsATypedNameTrimmedAndNeverAnEmptyOne) {
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"  Juniper  ", "Juniper"},
        {"   ", "Mara"},
        {"A name far longer than any card could show", "A name far longer than a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ProfileRun run;
        auto* input = run.Part("Window/PageProfile/NameInput").GetComponent<engine::InputField>();
        ASSERT_NE(input, nullptr);
        input->onEndEdit.Invoke(c.typed);
        run.camp.world.StepSeconds(1.0);
        EXPECT_EQ(run.camp.player->PlayerName().Value(), c.kept);
        EXPECT_EQ(run.camp.TextOf("SafeArea/TopRow/ProfileButton/Name"), c.kept);
    }
}

TEST(ProfilePopup, TabsShowOnePageAtATimeAndOnlyItTakesTaps) {
    ProfileRun run;
    auto page = [&](const char* name) { return run.Part(std::string("Window/") + name).GetComponent<engine::CanvasGroup>(); };
    EXPECT_FLOAT_EQ(page("PageProfile")->alpha(), 1.f);
    EXPECT_FLOAT_EQ(page("PageSettings")->alpha(), 0.f);
    run.Tap("Window/TabSettings");
    EXPECT_FLOAT_EQ(page("PageProfile")->alpha(), 0.f);
    EXPECT_FALSE(page("PageProfile")->blocksRaycasts);
    EXPECT_FLOAT_EQ(page("PageSettings")->alpha(), 1.f);
    EXPECT_TRUE(run.Part("Window/TabSettings/Chosen").activeSelf());
    EXPECT_FALSE(run.Part("Window/TabProfile/Chosen").activeSelf());
}

TEST(ProfilePopup, TheQualitySliderPicksTheWholePresetBelowItAndRemembersIt) {
    ProfileRun run;
    auto* slider = run.Part("Window/PageSettings/Quality").GetComponent<engine::Slider>();
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->maxValue(), 2.f);
    run.popup->SetQualityLevel(1.7f);
    EXPECT_EQ(engine::Prefs::GetInt("graphics_quality", -1), 1);
    const auto names = run.Part("Window/PageSettings/QualityNames").GetComponentsInChildren<engine::Text>(false);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0]->text(), "Low");
    EXPECT_EQ(names[1]->fontStyle, engine::FontStyle::Bold);
    EXPECT_EQ(names[2]->fontStyle, engine::FontStyle::Normal);
}

// The preset changes what the camp draws: its ground detail shows whole at high, half at medium
// and not at all at low, from the next frame on; the renderer's picture changes with it.
TEST(ProfilePopup, TheQualityPresetDecidesHowMuchGroundDetailTheCampDraws) {
    ProfileRun run;
    engine::GameObject* detail = run.camp.Object("Stage3DRoot/Location_3d/Camp/GroundDetail");
    ASSERT_NE(detail, nullptr);
    const size_t all = detail->transform().childCount();
    ASSERT_GT(all, 10u);
    auto shown = [&] {
        size_t n = 0;
        for (size_t i = 0; i < detail->transform().childCount(); ++i) n += detail->transform().GetChild(i)->gameObject().activeSelf();
        return n;
    };
    EXPECT_EQ(shown(), all) << "a new device draws at high";
    const struct {
        float slider;
        size_t expected;
    } cases[] = {{0.4f, 0u}, {1.f, all / 2}, {2.f, all}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slider);
        run.popup->SetQualityLevel(c.slider);
        run.camp.world.Step();
        EXPECT_EQ(shown(), c.expected);
    }
}

TEST(ProfilePopup, TheLanguagePanelMakesItsTogglesOnceWithTheCurrentLanguageOn) {
    ProfileRun run;
    run.Tap("Window/TabSettings");
    run.Tap("Window/PageSettings/LanguageButton");
    run.Tap("Window/Languages/Done");
    run.Tap("Window/PageSettings/LanguageButton");
    EXPECT_TRUE(run.Part("Window/Languages").activeSelf());
    const auto toggles = run.Part("Window/Languages/List").GetComponentsInChildren<engine::Toggle>(false);
    // Only languages the table has texts in are offered: English and German, each in its own name.
    ASSERT_EQ(toggles.size(), 2u);
    EXPECT_TRUE(toggles[0]->isOn());
    EXPECT_FALSE(toggles[1]->isOn());
    EXPECT_EQ(run.camp.TextOf(*toggles[0]->gameObject().GetChild(1)), "English");
    EXPECT_EQ(run.camp.TextOf(*toggles[1]->gameObject().GetChild(1)), "Deutsch");
}

// German chosen in the settings: the popup's own labels, the texts its code put together (the
// clan, the next level's building and rewards) and the main screen behind it read German at once.
TEST(ProfilePopup, ChoosingGermanRelabelsTheOpenScreensAtOnce) {
    ProfileRun run;
    const auto rewardNames = [&run] {
        std::vector<std::string> names;
        for (RewardItemView* cell : run.Part("Window/PageProfile/NextRewards").GetComponentsInChildren<RewardItemView>(false)) {
            names.push_back(run.camp.TextOf(*cell->gameObject().Find("Name")));
        }
        return names;
    };
    const std::string buildingName = run.Text("Window/PageProfile/NextBuilding/Name");
    const std::vector<std::string> englishRewards = rewardNames();
    ASSERT_FALSE(englishRewards.empty());
    run.Tap("Window/TabSettings");
    run.Tap("Window/PageSettings/LanguageButton");
    run.Tap("Window/Languages/List/German");

    EXPECT_EQ(LocalizationManager::instance()->GetCurrentLanguage(), engine::SystemLanguage::German);
    EXPECT_EQ(engine::Prefs::GetInt(LocalizationManager::kCurLangKey, -1), static_cast<int>(engine::SystemLanguage::German));
    EXPECT_EQ(run.Text("Window/Languages/Done/Label"), "Fertig");
    EXPECT_EQ(run.Text("Window/PageSettings/LanguageButton/Label"), "Sprache");
    EXPECT_EQ(run.Text("Window/PageProfile/Clan"), "Kein Clan");
    EXPECT_NE(run.Text("Window/PageProfile/NextBuilding/Name"), buildingName);
    const std::vector<std::string> germanRewards = rewardNames();
    ASSERT_EQ(germanRewards.size(), englishRewards.size());
    for (size_t i = 0; i < germanRewards.size(); ++i) {
        EXPECT_NE(germanRewards[i], englishRewards[i]) << i;
        EXPECT_NE(germanRewards[i], LocalizationManager::kNotDefined) << i;
    }
    EXPECT_EQ(run.camp.TextOf("SafeArea/TopRow/ProfileButton/Level"), "Stufe 3");
    EXPECT_EQ(run.camp.TextOf("SafeArea/TopRow/ProfileButton/Clan"), "< Kein Clan >");
    EXPECT_EQ(run.camp.TextOf("SafeArea/BottomRow/BuildButton/Label"), "Bauen");
}

TEST(ProfilePopup, AResetAsksFirstAndOnlyAConfirmedOneStartsTheGameAsNew) {
    ProfileRun run;
    const std::string file = engine::JoinPath(engine::Application::persistentDataPath(), "profile.json");
    engine::Prefs::SetInt("graphics_quality", 0);
    run.Tap("Window/TabSettings");
    run.Tap("Window/PageSettings/ResetButton");
    EXPECT_TRUE(run.Part("Window/ResetConfirm").activeSelf());
    run.Tap("Window/ResetConfirm/Cancel");
    EXPECT_FALSE(run.Part("Window/ResetConfirm").activeSelf());
    run.camp.world.StepSeconds(3.0);
    EXPECT_FALSE(run.popup->IsResetting());
    EXPECT_TRUE(engine::FileExists(file));
    EXPECT_EQ(run.camp.player->Level().Value(), 3);

    // The player service before the reset, followed by reference: a new one may take its memory.
    const engine::Ref<PlayerLogic> before(run.camp.player);
    run.Tap("Window/PageSettings/ResetButton");
    run.Tap("Window/ResetConfirm/Confirm");
    EXPECT_TRUE(run.popup->IsResetting());
    run.camp.world.StepSeconds(ProfileAndSettingsPopup::kReloadDelaySeconds + 6.0);
    // The game started over: a new player on a new profile, the stored settings gone.
    auto* player = run.camp.world.scene().FindFirst<PlayerLogic>();
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(before) << "the old player service is gone";
    EXPECT_EQ(player->Level().Value(), 1);
    EXPECT_EQ(player->PlayerName().Value(), "New Survivor");
    EXPECT_FALSE(engine::Prefs::HasKey("graphics_quality"));
    EXPECT_EQ(run.camp.world.scene().FindFirst<ProfileAndSettingsPopup>(), nullptr);
}

TEST(LevelUpPopup, ShowsOnceWithEveryRewardOfEveryLevelPassed) {
    ShippedCamp camp;
    const int coinsBefore = camp.player->Coins().Value();
    const size_t charactersBefore = camp.player->Characters().size();
    // Level 1 to 3 at once: row 1 unlocks the workbench, the campfire and the woodpile, row 2 the
    // tent, one character and 10 coins.
    camp.player->AddExperience(camp.gameData->GetLevelInfo(1).ExpLimit() + camp.gameData->GetLevelInfo(2).ExpLimit());
    camp.world.StepSeconds(1.0);
    const auto popups = camp.world.scene().FindAll<LevelUpPopup>(false);
    ASSERT_EQ(popups.size(), 1u);
    engine::GameObject* level = popups[0]->gameObject().Find("Window/Star/Level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(camp.TextOf(*level), "3");
    const auto cells = popups[0]->gameObject().GetComponentsInChildren<RewardItemView>(false);
    // The character, each building followed by what it crafts from the level it comes at, the coins.
    std::vector<std::string> names;
    for (RewardItemView* cell : cells) names.push_back(camp.TextOf(cell->transform().Find("Name")->gameObject()));
    EXPECT_EQ(names, (std::vector<std::string>{"Ranger", "Workbench", "Stone axe", "Stone pick", "Shears", "Hammer",
                                                "Hunting spear", "Campfire", "Stew", "Woodpile", "Medical tent", "Coins"}));
    // More cells than the row is wide: all of them still stand inside the window, and the name
    // of the character who joined is a text of the table.
    camp.world.Step();
    const engine::Rect window =
        engine::RectTransformUtility::WorldRectOf(dynamic_cast<engine::RectTransform&>(popups[0]->transform().Find("Window")->gameObject().transform()));
    for (RewardItemView* cell : cells) {
        const engine::Rect r = engine::RectTransformUtility::WorldRectOf(dynamic_cast<engine::RectTransform&>(cell->transform()));
        EXPECT_GE(r.x, window.x);
        EXPECT_LE(r.x + r.width, window.x + window.width);
    }
    ASSERT_NE(cells[0]->transform().Find("Name"), nullptr);
    EXPECT_EQ(camp.TextOf(cells[0]->transform().Find("Name")->gameObject()), "Ranger");
    // What the popup lists is in the profile.
    EXPECT_EQ(camp.player->Characters().size(), charactersBefore + 1);
    EXPECT_EQ(camp.player->Coins().Value(), coinsBefore + 10);

    popups[0]->OnPressedClosePopup();
    camp.world.StepSeconds(3.0);
    EXPECT_TRUE(camp.world.scene().FindAll<LevelUpPopup>(false).empty()) << "shown once";
}

// Listing what an unlocked building crafts reads the recipes in place: laying out either screen
// draws none of the game's shared random numbers, which the camp's wandering animals (and every
// other chance) take their turns from, so opening a screen never changes where a boar walks.
TEST(LevelUpPopup, ListingRecipesLeavesTheSharedRandomNumbersAlone) {
    ServerPlayer saved = Saved();
    saved.Level = 1;
    saved.Experience = 0;
    ProfileRun run(saved);
    ASSERT_NE(run.popup, nullptr);
    {
        engine::Random before = engine::Random::Shared();
        run.popup->Setup();
        EXPECT_EQ(before.NextU32(), engine::Random::Shared().NextU32()) << "the profile's next-level block";
    }
    run.camp.player->AddExperience(run.camp.gameData->GetLevelInfo(1).ExpLimit() + run.camp.gameData->GetLevelInfo(2).ExpLimit());
    run.camp.world.StepSeconds(1.0);
    const auto popups = run.camp.world.scene().FindAll<LevelUpPopup>(false);
    ASSERT_EQ(popups.size(), 1u);
    engine::Random before = engine::Random::Shared();
    popups[0]->Setup(PopupArgs{3, 1});
    EXPECT_EQ(before.NextU32(), engine::Random::Shared().NextU32()) << "the level-up popup's cells";
}
