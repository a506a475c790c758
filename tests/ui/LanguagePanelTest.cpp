// The settings' language panel over a small table with two languages and an empty third: one
// toggle per language the table serves, the current one on, made once however often the panel
// opens; turning another on re-labels the texts on the screen at once and keeps the choice for
// the next start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "TestWorld.h"
#include "core/LocalizationManager.h"
#include "core/LocalizeText.h"
#include "engine/assets/Assets.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "ui/meta/ProfileAndSettingsPopup.h"

using engine::SystemLanguage;
using namespace game;

namespace {

// German is offered by the panel but has no texts here.
constexpr const char* kTable =
    "Comment,ID,English,Russian,Turkish,German\r\n"
    ",text-id-profile-popup-title,Profile and settings,Profil i nastroiki,,\r\n"
    ",text-id-profile-popup-language-name-english,English,English,,\r\n"
    ",text-id-profile-popup-language-name-russian,Russian,Russkii,,\r\n";

// The world is declared first because the asset root lies in its temporary folder, and so it also
// outlives that root. The root is optional since its path is known only once the constructor runs.
struct PanelScene {
    testsupport::TestWorld world;
    std::optional<engine::ScopedAssetRoot> assets;
    LocalizationManager* manager = nullptr;
    LanguageSelectionPopup* panel = nullptr;
    engine::Text* title = nullptr;

    PanelScene() {
        const std::string root = world.TempDir() + "/assets";
        std::filesystem::create_directories(root + "/resources/Localization");
        // The stream is a temporary that closes at the end of this statement, so the table is
        // complete on disk before anything loads it. Binary mode keeps the \r\n line ends as
        // written, and the folders must exist already because a stream does not create them.
        std::ofstream(root + "/resources/Localization/Table.csv", std::ios::binary) << kTable;
        assets.emplace(root);
        // Drops what an earlier test may have cached, so the table is read from the new root.
        engine::Assets::ClearCache();
        // Fixes the language that detection finds, so the starting language does not depend on the
        // machine running the test.
        engine::Application::SetSystemLanguage(SystemLanguage::English);
        // Created inactive so that the manager does not start before its table and detection mode
        // are set. SetActive below starts it.
        auto& object = world.scene().CreateGameObject("LocalizationManager", nullptr, nullptr, false);
        manager = object.AddComponent<LocalizationManager>();
        manager->languagesData = engine::TextAssetRef("Localization/Table");
        manager->autoDetectMode = LocalizationManager::AutoDetectMode::OnceFirst;
        object.SetActive(true);

        // An open screen's title, and the panel with its toggle template.
        title = Label("Title", nullptr, "text-id-profile-popup-title");
        engine::GameObject& panelObject = engine::CreateUIObject(world.scene(), "Languages", nullptr);
        engine::GameObject& list = engine::CreateUIObject(world.scene(), "List", &panelObject);
        auto* group = list.AddComponent<engine::ToggleGroup>();
        // The group must keep one toggle on, so the current language cannot be switched off
        // without choosing another.
        group->allowSwitchOff = false;
        engine::GameObject& toggleObject = engine::CreateUIObject(world.scene(), "Language", &list);
        auto* toggle = toggleObject.AddComponent<engine::Toggle>();
        Label("Label", &toggleObject, "");
        // The template stays inactive, which also keeps it out of Toggles().
        toggleObject.SetActive(false);
        panel = panelObject.AddComponent<LanguageSelectionPopup>();
        panel->SetTemplate({SystemLanguage::English, SystemLanguage::German, SystemLanguage::Russian}, toggle, group);
        world.Step();
    }
    // Runs before the members are destroyed, so the next test does not get this table from the
    // cache.
    ~PanelScene() { engine::Assets::ClearCache(); }

    engine::Text* Label(const std::string& name, engine::GameObject* parent, const std::string& id) {
        engine::GameObject& object = engine::CreateUIObject(world.scene(), name, parent);
        auto* text = object.AddComponent<engine::Text>();
        object.AddComponent<LocalizeText>()->SetId(id);
        return text;
    }
    std::vector<engine::Toggle*> Toggles() { return panel->gameObject().GetComponentsInChildren<engine::Toggle>(false); }
};

} // namespace

// Toggles made anew by the second Setup would give four here instead of two. German sits between
// the others in the offered list, so leaving it out puts Russian at index 1.
TEST(LanguagePanel, OffersTheTablesLanguagesOnceWithTheCurrentOneOn) {
    PanelScene s;
    s.panel->Setup();
    s.panel->Close();
    s.panel->Setup();
    s.world.Step();
    const std::vector<engine::Toggle*> toggles = s.Toggles();
    ASSERT_EQ(toggles.size(), 2u) << "German has no texts and is left out";
    EXPECT_TRUE(toggles[0]->isOn());
    EXPECT_FALSE(toggles[1]->isOn());
    EXPECT_EQ(toggles[1]->gameObject().GetChild(0)->GetComponent<engine::Text>()->text(), "Russian");
}

TEST(LanguagePanel, ChoosingALanguageRelabelsTheScreenAtOnceAndIsKept) {
    PanelScene s;
    s.panel->Setup();
    s.world.Step();
    EXPECT_EQ(s.title->text(), "Profile and settings");
    // No frame is stepped after this, so the title, the group and the stored choice must all have
    // changed within the call itself.
    s.Toggles()[1]->SetIsOn(true);
    EXPECT_EQ(s.manager->GetCurrentLanguage(), SystemLanguage::Russian);
    EXPECT_EQ(s.title->text(), "Profil i nastroiki");
    EXPECT_FALSE(s.Toggles()[0]->isOn()) << "one language at a time";
    // The default of -1 comes back when nothing was stored, so a choice that was not saved fails
    // the check.
    EXPECT_EQ(engine::Prefs::GetInt(LocalizationManager::kCurLangKey, -1), static_cast<int>(SystemLanguage::Russian));
}
