/*
 * Checks how the game picks, stores and serves its language, and how labels, fonts and sprites
 * follow that choice. Each test builds a scene around a small table written to a temporary folder,
 * or around the shipped table. A manager is created inactive, given its fields and then activated,
 * and that activation loads the table, picks a language and saves it. Tests then change the
 * language on the manager and look at the components that depend on it. Saved settings, the device
 * language and the asset cache outlive a single object, so their order relative to the activation
 * matters throughout.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>

#include "LogCapture.h"
#include "TestWorld.h"
#include "core/LocalizationManager.h"
#include "core/LocalizeFont.h"
#include "core/LocalizeSprite.h"
#include "core/LocalizeSpriteDefault.h"
#include "core/LocalizeText.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/platform/Prefs.h"
#include "engine/text/Format.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

using engine::Prefs;
using engine::SystemLanguage;
using game::LocalizationManager;
using Mode = game::LocalizationManager::AutoDetectMode;
using testsupport::LogCapture;
using testsupport::TestWorld;

namespace {

// English, Russian and German have texts; the Turkish column is there but empty in every row.
constexpr const char* kTable =
    "Comment,ID,English,Russian,Turkish,German\r\n"
    "Greeting,text-id-hello,Hello,Privet,,Hallo\r\n"
    "Rich,text-id-rich,<color=#FF0000FF>Red</color>,<color=#00FF00FF>Krasnyi</color>,,<b>Rot</b>\r\n"
    "Only English,text-id-english-only,Just English\r\n";

// A test world whose asset folder holds one localisation table.
struct LocalizationScene {
    // Declared first, so it exists when the constructor asks for its temporary folder, and is
    // destroyed last, after the asset root that points into that folder.
    TestWorld world;
    // Optional because the root's path is known only once the folder has been made, in the
    // constructor's body.
    std::optional<engine::ScopedAssetRoot> assets;

    explicit LocalizationScene(const std::string& table = kTable) {
        const std::string root = world.TempDir() + "/assets";
        std::filesystem::create_directories(root + "/resources/Localization");
        // Binary mode keeps the table's CR LF line ends as written on platforms that translate
        // line ends. The unnamed stream is destroyed at the end of this statement, so the file is
        // flushed and closed before the folder is used as asset root.
        std::ofstream(root + "/resources/Localization/Table.csv", std::ios::binary) << table;
        assets.emplace(root);
        // The scenes load under the same asset name, "Localization/Table", so a text cached by an
        // earlier scene must not answer for this one's file.
        engine::Assets::ClearCache();
    }
    // Runs before the members are destroyed, so the cache is emptied while the asset root is still
    // in place.
    ~LocalizationScene() { engine::Assets::ClearCache(); }

    // The scene's manager, its fields set before it comes to life, as a scene file sets them.
    LocalizationManager& Manager(Mode mode, SystemLanguage device, SystemLanguage defaultLanguage = SystemLanguage::English,
                                 std::vector<LocalizationManager::LangsToLang> schemes = {}) {
        // Must come before the activation below, because the manager reads the device language
        // while it starts up.
        engine::Application::SetSystemLanguage(device);
        // The final false creates the object inactive. Adding the component to an active one would
        // start the manager before its fields are set.
        auto& object = world.scene().CreateGameObject("LocalizationManager", nullptr, nullptr, false);
        auto* manager = object.AddComponent<LocalizationManager>();
        manager->languagesData = engine::TextAssetRef("Localization/Table");
        manager->autoDetectMode = mode;
        manager->defaultLanguage = defaultLanguage;
        manager->langsToLangSchemes = std::move(schemes);
        // Start-up happens inside this call. The caller gets a manager that has already chosen its
        // language, with no frame stepped.
        object.SetActive(true);
        return *manager;
    }

    // Adds no localiser; each test attaches the kind it needs. The rich flag decides whether the
    // label interprets markup or shows it as plain characters.
    engine::Text& Label(const std::string& name, bool rich, engine::GameObject* parent = nullptr) {
        auto& object = engine::CreateUIObject(world.scene(), name, parent);
        auto* text = object.AddComponent<engine::Text>();
        text->supportRichText = rich;
        return *text;
    }
};

// Serves both ways: in a case it means the setting is not written, and as the fallback passed to
// GetInt it makes a setting that was never stored compare equal to it.
constexpr int kAbsent = -1;

} // namespace

// Runs the start-up decision once per row, covering mode, device language, saved settings, default
// and folding schemes. In the rows a language without texts is never the one chosen, whether it
// comes from the device or from the saved setting.
TEST(LocalizationManager, ChoosesTheLanguageAtStartUp) {
    using L = SystemLanguage;
    // A scheme lists device languages first, then the one language they fold into. Here a
    // Ukrainian or Belarusian device is treated as Russian.
    const LocalizationManager::LangsToLang ukrainianToRussian{{L::Belarusian, L::Ukrainian}, L::Russian};
    // Lists Ukrainian as well, so a row holding both schemes shows that order decides: with the
    // Russian scheme in front the result is Russian, not German.
    const LocalizationManager::LangsToLang ukrainianToGerman{{L::Ukrainian}, L::German};
    struct Case {
        const char* name;
        Mode mode;
        L device;
        int savedFlag;    // "FirstAutoDetectCompleted" before the start, or kAbsent
        // Stored as the number of the SystemLanguage value. The second-run row that saves 30 comes
        // out as Russian, while a first run with the same 30 ignores it and takes the German
        // device.
        int savedLang;    // "cur_lang" before the start, or kAbsent
        L defaultLanguage;
        std::vector<LocalizationManager::LangsToLang> schemes;
        L expected;
        // Stays kAbsent where the mode does not touch the flag, as with None and DefaultOnly.
        // Always writes 1 even when it had to fall back to the default.
        int flagAfter;
    } cases[] = {
        {"None always takes the default", Mode::None, L::Russian, kAbsent, 30, L::English, {}, L::English, kAbsent},
        {"Always takes a device language with texts", Mode::Always, L::Russian, 1, 15, L::English, {}, L::Russian, 1},
        {"Always falls back from a language without texts", Mode::Always, L::Turkish, kAbsent, kAbsent, L::German, {},
         L::German, 1},
        {"Always falls back from a language the table lacks", Mode::Always, L::Polish, kAbsent, kAbsent, L::English, {},
         L::English, 1},
        {"Always folds the device language by the first scheme that lists it", Mode::Always, L::Ukrainian, kAbsent,
         kAbsent, L::English, {ukrainianToRussian, ukrainianToGerman}, L::Russian, 1},
        {"Always with an unknown device language", Mode::Always, L::Unknown, kAbsent, kAbsent, L::German, {}, L::German,
         1},
        {"OnceFirst, first run: detects and marks it done", Mode::OnceFirst, L::German, kAbsent, 30, L::English, {},
         L::German, 1},
        {"OnceFirst, second run: the saved choice", Mode::OnceFirst, L::German, 1, 30, L::English, {}, L::Russian, 1},
        {"OnceFirst, second run, nothing saved: the device language", Mode::OnceFirst, L::German, 1, kAbsent,
         L::English, {}, L::German, 1},
        {"OnceFirst, second run, nothing saved, a device language without texts: the default", Mode::OnceFirst,
         L::Turkish, 1, kAbsent, L::German, {}, L::German, 1},
        {"OnceFirst, second run, nothing saved, no schemes on this path", Mode::OnceFirst, L::Ukrainian, 1, kAbsent,
         L::English, {ukrainianToRussian}, L::English, 1},
        {"OnceFirst, second run, unknown device: English", Mode::OnceFirst, L::Unknown, 1, kAbsent, L::German, {},
         L::English, 1},
        {"OnceFirst, second run, a saved language without texts: the default", Mode::OnceFirst, L::Russian, 1, 37,
         L::English, {}, L::English, 1},
        {"DefaultOnly with a saved choice ends on the default", Mode::DefaultOnly, L::Russian, kAbsent, 30, L::German,
         {}, L::German, kAbsent},
        {"DefaultOnly without one", Mode::DefaultOnly, L::Russian, kAbsent, kAbsent, L::English, {}, L::English,
         kAbsent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each row, so that neither the settings nor the manager of one row
        // reaches the next.
        LocalizationScene s;
        // Both settings have to be written before Manager() is called, since the start-up that
        // reads them runs inside it. An absent value is left out rather than stored as -1.
        if (c.savedFlag != kAbsent) Prefs::SetInt("FirstAutoDetectCompleted", c.savedFlag);
        if (c.savedLang != kAbsent) Prefs::SetInt("cur_lang", c.savedLang);
        auto& manager = s.Manager(c.mode, c.device, c.defaultLanguage, c.schemes);
        EXPECT_EQ(manager.GetCurrentLanguage(), c.expected);
        EXPECT_EQ(Prefs::GetInt("cur_lang", kAbsent), static_cast<int>(c.expected)) << "every start ends by storing it";
        EXPECT_EQ(Prefs::GetInt("FirstAutoDetectCompleted", kAbsent), c.flagAfter);
        // The rows end on English, Russian or German, and this id has a text in all three, so the
        // check also proves that the table was loaded.
        EXPECT_NE(manager.GetText("text-id-hello"), "<not defined>");
    }
}

// Plays two starts against the same settings. The first detects German and marks detection as
// done; the second finds the mark and takes the saved Russian, although the device still says
// German.
TEST(LocalizationManager, OnceFirstDetectsOnlyOnTheVeryFirstStart) {
    LocalizationScene s;
    auto& first = s.Manager(Mode::OnceFirst, SystemLanguage::German);
    EXPECT_EQ(first.GetCurrentLanguage(), SystemLanguage::German);
    // Besides switching, this stores the choice under "cur_lang", which is where the second start
    // finds it.
    first.SetCurrentLanguage(SystemLanguage::Russian);  // the player picks another language

    // The next start: a fresh scene on the same settings, the device still German.
    LocalizationManager::Clear();
    // Replaces the scene but keeps the world, and with it the saved settings. A new world here
    // would turn the second start into a first one.
    s.world.engine().CreateEmptyScene("Main");
    auto& second = s.Manager(Mode::OnceFirst, SystemLanguage::German);
    // Only the address of the first manager is used from here on, because the scene it lived in
    // has been replaced.
    EXPECT_NE(&second, &first);
    EXPECT_EQ(second.GetCurrentLanguage(), SystemLanguage::Russian);
    // Clear() dropped the old instance, so the static accessor has to lead to the manager of the
    // new scene.
    EXPECT_EQ(LocalizationManager::instance(), &second);
}

// Separates three answers: a text, an empty text for an id whose cell is blank, and "<not
// defined>" for an id the language does not hold. The difference comes from how the table was
// parsed, not from the lookup.
TEST(LocalizationManager, GetTextAnswersTheCurrentLanguageOrNotDefined) {
    LocalizationScene s;
    auto& manager = s.Manager(Mode::None, SystemLanguage::English);
    EXPECT_EQ(manager.GetText("text-id-hello"), "Hello");
    EXPECT_EQ(manager.GetText("text-id-missing"), "<not defined>");
    // Comments come from the table's first column and do not depend on the current language.
    EXPECT_EQ(manager.GetComment("text-id-hello"), "Greeting");
    EXPECT_EQ(manager.GetComment("text-id-missing"), "<not defined>");

    manager.SetCurrentLanguage(SystemLanguage::German);
    EXPECT_EQ(manager.GetText("text-id-hello"), "Hallo");
    EXPECT_EQ(manager.GetText("text-id-english-only"), "<not defined>") << "its row ended after English";
    manager.SetCurrentLanguage(SystemLanguage::Turkish);  // chosen by hand: the table has the column, empty
    // The row has a Turkish cell with nothing in it, so the id is stored with an empty text and is
    // found.
    EXPECT_EQ(manager.GetText("text-id-hello"), "");
    // Unlike the start-up, a choice made by hand is not checked for texts: it is accepted and
    // saved even though nothing can be looked up in it.
    manager.SetCurrentLanguage(SystemLanguage::Korean);  // no column at all
    EXPECT_EQ(manager.GetText("text-id-hello"), "<not defined>");
    EXPECT_EQ(Prefs::GetInt("cur_lang", kAbsent), static_cast<int>(SystemLanguage::Korean));

    EXPECT_TRUE(manager.HasTexts(SystemLanguage::German));
    // Having the column is not enough. The Turkish ids are stored, but none has a text that
    // counts.
    EXPECT_FALSE(manager.HasTexts(SystemLanguage::Turkish));
    EXPECT_EQ(LocalizationManager::GetSystemLanguage(LocalizationManager::Fields::German), SystemLanguage::German);
    EXPECT_EQ(LocalizationManager::GetInsideLanguageIndex(SystemLanguage::French), LocalizationManager::Fields::French);
}

// Covers a table name that leads nowhere: the manager still comes to life with a language, and
// lookups answer with the placeholder instead of failing.
TEST(LocalizationManager, AMissingTableIsAnErrorAndEveryTextReadsNotDefined) {
    LocalizationScene s;
    // Announced before the activation further down, since the load, and with it the error, happens
    // there.
    LogCapture::ExpectError("Cannot load the localisation table 'Localization/Nowhere'");
    engine::Application::SetSystemLanguage(SystemLanguage::English);
    // Set up by hand because Manager() always names the table that exists. Mode and default
    // language keep the values the class gives them.
    auto& object = s.world.scene().CreateGameObject("LocalizationManager", nullptr, nullptr, false);
    auto* manager = object.AddComponent<LocalizationManager>();
    manager->languagesData = engine::TextAssetRef("Localization/Nowhere");
    object.SetActive(true);
    EXPECT_EQ(manager->GetText("text-id-hello"), "<not defined>");
    EXPECT_EQ(manager->GetCurrentLanguage(), SystemLanguage::English);
}

// Follows labels through a language change made from the manager. The checks after the change run
// without a frame step, so they prove that the refresh happens inside SetCurrentLanguage or inside
// the activation.
TEST(LocalizationManager, ALanguageChangeRefreshesActivePlainAndRichLabelsAtOnce) {
    LocalizationScene s;
    auto& manager = s.Manager(Mode::None, SystemLanguage::English);
    auto& plain = s.Label("Plain", false);
    // The id is written straight to the field, and the label is read only after the Step below.
    // SetId, used for the hidden label, applies the text by itself.
    plain.gameObject().AddComponent<game::LocalizeText>()->stringID = "text-id-hello";
    auto& rich = s.Label("Rich", true);
    rich.gameObject().AddComponent<game::LocalizeRichText>()->stringID = "text-id-rich";
    // Both kinds on one label: the rich one refreshes last, so its text is what stays.
    auto& both = s.Label("Both", true);
    // The rich localiser is added first and the plain one second, so the expected rich text cannot
    // come from the later component simply running last.
    both.gameObject().AddComponent<game::LocalizeRichText>()->stringID = "text-id-rich";
    both.gameObject().AddComponent<game::LocalizeText>()->stringID = "text-id-hello";
    auto& hiddenPanel = s.world.Create("HiddenPanel");
    auto& hidden = s.Label("Hidden", false, &hiddenPanel);
    hidden.gameObject().AddComponent<game::LocalizeText>()->SetId("text-id-hello");
    // Hidden only after it received its English text, so the checks below can tell a stale label
    // from one that was never filled.
    hiddenPanel.SetActive(false);
    s.world.Step();
    EXPECT_EQ(plain.text(), "Hello");
    EXPECT_EQ(rich.text(), "<color=#FF0000FF>Red</color>");
    EXPECT_EQ(hidden.text(), "Hello");

    manager.SetCurrentLanguage(SystemLanguage::Russian);
    EXPECT_EQ(plain.text(), "Privet");
    EXPECT_EQ(rich.text(), "<color=#00FF00FF>Krasnyi</color>") << "the markup stays in the text";
    // Runs are the label's text after the markup has been interpreted, so the tags are gone from
    // them and have become a colour.
    const auto runs = rich.GetRuns();
    // An assertion that stops the test, because the next lines index into the list.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "Krasnyi");
    // The tag's 00FF00FF reads as red 00, green FF, blue 00, alpha FF, which is 0, 1, 0, 1 on a
    // scale of one.
    EXPECT_EQ(runs[0].color, engine::Color(0, 1, 0, 1));
    EXPECT_EQ(both.text(), "<color=#00FF00FF>Krasnyi</color>");
    EXPECT_EQ(hidden.text(), "Hello") << "an inactive label is left alone";
    hiddenPanel.SetActive(true);
    EXPECT_EQ(hidden.text(), "Privet") << "and refreshes when it becomes active";

    // Setting the id refreshes too.
    plain.GetComponent<game::LocalizeText>()->SetId("text-id-rich");
    // This label was made without rich text support, but the localiser hands over the text as it
    // stands in the table, tags included.
    EXPECT_EQ(plain.text(), "<color=#00FF00FF>Krasnyi</color>");
}

// Texts the code puts together ("Hello, Mara!") follow a language change like the plain labels,
// also on a label that has a plain localiser too, and on one that was hidden at the change.
TEST(LocalizeComposedText, MakesItsTextAgainWhenTheLanguageChanges) {
    LocalizationScene s;
    auto& manager = s.Manager(Mode::None, SystemLanguage::English);
    // Returns a function instead of a finished string, so that the greeting is looked up again
    // whenever the label is remade. The name is captured by value because the parameter is gone by
    // then; the manager is captured by reference and has to outlive the labels. In English, "Mara"
    // gives "Hello, Mara!".
    const auto greeting = [&manager](std::string name) {
        return [&manager, name] { return engine::Format("{0}, {1}!", manager.GetText("text-id-hello"), name); };
    };
    auto& composed = s.Label("Composed", false);
    game::LocalizeComposedText::Show(composed, greeting("Rowan"));
    game::LocalizeComposedText::Show(composed, greeting("Mara"));  // the second replaces the first
    auto& both = s.Label("Both", false);
    // Gives the label an id of its own, whose text would be the red markup. The composed text has
    // to win over it, at the start and after the language change.
    both.gameObject().AddComponent<game::LocalizeText>()->stringID = "text-id-rich";
    game::LocalizeComposedText::Show(both, greeting("Mara"));
    auto& hiddenPanel = s.world.Create("HiddenPanel");
    auto& hidden = s.Label("Hidden", false, &hiddenPanel);
    // Shown while the panel is still active, so the label holds an English text when it is hidden.
    game::LocalizeComposedText::Show(hidden, greeting("Mara"));
    hiddenPanel.SetActive(false);
    s.world.Step();
    EXPECT_EQ(composed.text(), "Hello, Mara!");
    // Two calls to Show leave one component: the second replaces the function in place instead of
    // adding a rival that would also write the text.
    EXPECT_EQ(composed.gameObject().GetComponents<game::LocalizeComposedText>().size(), 1u);
    EXPECT_EQ(both.text(), "Hello, Mara!") << "what the code put there, not the template's id";
    // The cast picks the meaning of a bare null: no parent object. The copy is taken before the
    // change to show that it does not follow: it still reads "Hello, Mara!" in German, so the
    // composing function does not work on in it.
    engine::GameObject* copy = engine::Instantiate(composed.gameObject(), static_cast<engine::GameObject*>(nullptr));
    ASSERT_NE(copy, nullptr);

    manager.SetCurrentLanguage(SystemLanguage::German);
    EXPECT_EQ(composed.text(), "Hallo, Mara!");
    EXPECT_EQ(both.text(), "Hallo, Mara!");
    EXPECT_EQ(hidden.text(), "Hello, Mara!") << "an inactive label is left alone";
    hiddenPanel.SetActive(true);
    EXPECT_EQ(hidden.text(), "Hallo, Mara!") << "and made again when it becomes active";
    EXPECT_EQ(copy->GetComponent<engine::Text>()->text(), "Hello, Mara!") << "a copy keeps its text, never a blank";
}

// Shows two components that do not react to the manager's change by themselves. A font is chosen
// again when its object is activated, a sprite when Refresh is called.
TEST(LocalizationManager, FontsChangeOnActivationAndSpritesOnRefreshOnly) {
    LocalizationScene s;
    auto& manager = s.Manager(Mode::None, SystemLanguage::English);
    auto& label = s.Label("Title", false);
    auto* font = label.gameObject().AddComponent<game::LocalizeFont>();
    // Pairs of language and font name. A language not listed takes fontForOther, which is why
    // English starts with DejaVuSans.
    font->fonts = {{SystemLanguage::Russian, "DejaVuSerif"}};
    font->fontForOther = "DejaVuSans";
    auto& flag = s.world.Create("Flag");
    auto* renderer = flag.AddComponent<engine::SpriteRenderer>();
    auto* sprite = flag.AddComponent<game::LocalizeSprite>();
    // One language decides: while it is current the first sprite is shown, otherwise spriteIfElse.
    sprite->lang = SystemLanguage::Russian;
    sprite->sprite = engine::SpriteRef("Flags/ru");
    sprite->spriteIfElse = engine::SpriteRef("Flags/other");
    s.world.Step();
    EXPECT_EQ(label.font, "DejaVuSans");
    EXPECT_EQ(renderer->sprite(), "Flags/other");

    manager.SetCurrentLanguage(SystemLanguage::Russian);
    EXPECT_EQ(label.font, "DejaVuSans");
    EXPECT_EQ(renderer->sprite(), "Flags/other");
    // Switching the object off and on is what makes the font component choose again; the language
    // has been Russian since before.
    label.gameObject().SetActive(false);
    label.gameObject().SetActive(true);
    EXPECT_EQ(label.font, "DejaVuSerif");
    sprite->Refresh();
    EXPECT_EQ(renderer->sprite(), "Flags/ru");
}

// Checks the order of the rules for a language that does not match: hiding the object comes before
// disabling the component, which comes before the other sprite. The second row sets all three and
// only the hiding takes effect; each later row removes the strongest rule left.
TEST(LocalizeSprite, ActsOnItsLanguageOrAsItsElseRuleSays) {
    struct Case {
        const char* name;
        SystemLanguage lang;
        bool disableIfElse, disableComponentIfElse, withElseSprite;
        bool objectActive, componentEnabled;
        const char* shown;  // the image's sprite afterwards
    } cases[] = {
        {"its language shows its sprite", SystemLanguage::English, true, true, true, true, true, "Flags/mine"},
        {"another language hides the object", SystemLanguage::German, true, true, true, false, true, ""},
        {"or disables only the component", SystemLanguage::German, false, true, true, true, false, ""},
        {"or shows the other sprite", SystemLanguage::German, false, false, true, true, true, "Flags/else"},
        {"or changes nothing", SystemLanguage::German, false, false, false, true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalizationScene s;
        s.Manager(Mode::None, SystemLanguage::English);
        // Answers 64 by 32 for whatever sprite name is asked, so the image can take its sprite's
        // size without any picture being loaded.
        s.world.engine().GetSystem<engine::UISystem>().SetSpriteSizeResolver([](const std::string&, engine::Vector2& size) {
            size = {64, 32};
            return true;
        });
        auto& object = engine::CreateUIObject(s.world.scene(), "Banner");
        auto* image = object.AddComponent<engine::Image>();
        auto* sprite = object.AddComponent<game::LocalizeSprite>();
        sprite->lang = c.lang;
        sprite->sprite = engine::SpriteRef("Flags/mine");
        // Left unset, the localiser has nothing to put in place of its own sprite, which is the
        // row that changes nothing.
        if (c.withElseSprite) sprite->spriteIfElse = engine::SpriteRef("Flags/else");
        sprite->disableIfElse = c.disableIfElse;
        sprite->disableComponentIfElse = c.disableComponentIfElse;
        // Has to come before the checks below. No frame has been stepped since the fields were
        // set, so it is this call that applies the rule; actionNow then reports that it was
        // applied.
        EXPECT_EQ(sprite->Disabled(), !c.objectActive);
        EXPECT_TRUE(sprite->actionNow);
        EXPECT_EQ(object.activeSelf(), c.objectActive);
        EXPECT_EQ(sprite->enabled(), c.componentEnabled);
        EXPECT_EQ(image->sprite(), c.shown);
        // An empty name means that no sprite was put on the image, so there is no size to compare.
        if (!std::string(c.shown).empty()) {
            // The cast holds because CreateUIObject gives the object a RectTransform as its
            // transform.
            EXPECT_EQ(static_cast<engine::RectTransform&>(object.transform()).sizeDelta(), engine::Vector2(64, 32));
        }
    }
}

// The fallback banner depends on the outcome of the sprites in its list. With English current, the
// German banner hides its whole object, which leaves none of the listed ones visible.
TEST(LocalizeSpriteDefault, ShowsItselfWhenEveryListedSpriteIsHidden) {
    LocalizationScene s;
    s.Manager(Mode::None, SystemLanguage::English);
    auto& german = s.world.Create("GermanBanner");
    auto* germanSprite = german.AddComponent<game::LocalizeSprite>();
    germanSprite->lang = SystemLanguage::German;
    germanSprite->disableIfElse = true;
    auto& fallback = s.world.Create("DefaultBanner");
    auto* byDefault = fallback.AddComponent<game::LocalizeSpriteDefault>();
    byDefault->localizeSprites = {germanSprite};
    s.world.Step();
    EXPECT_FALSE(german.activeSelf());
    EXPECT_TRUE(fallback.activeSelf());
}

// The markup and placeholders of a text, sorted: "{0}", "<b>", "</size>" and the like. A
// translation that loses or adds one shows a raw brace or breaks the label's markup.
std::multiset<std::string> MarkupOf(const std::string& text) {
    // A multiset, so that repeats count: a text with "{0}" twice does not match one with it once.
    // The order is lost on purpose, as a translation may move its placeholders.
    std::multiset<std::string> tokens;
    // Matches digits in braces, or an angle bracket pair with at least one character and no
    // further bracket inside. "<b>{0}</b>" yields "<b>", "{0}" and "</b>". Static, so the pattern
    // is compiled once.
    static const std::regex kToken(R"(\{[0-9]+\}|<[^<>]+>)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kToken); it != std::sregex_iterator(); ++it) {
        tokens.insert(it->str());
    }
    return tokens;
}

// The table the game ships: every row has English and German, with the same placeholders and
// markup, and the other eleven columns are there.
TEST(LocalizationManager, TheShippedTableServesEnglishAndGerman) {
    engine::ScopedAssetRoot assets(BRAMBLEHOLT_ASSETS_DIR);
    // Drops what earlier tests loaded under a different asset root.
    engine::Assets::ClearCache();
    auto text = engine::Assets::LoadText("Localization/Localization");
    ASSERT_TRUE(text);
    const game::LocalizationTable table = game::LocalizationTable::Parse(*text);
    ASSERT_EQ(table.languages.size(), 13u);
    // Languages are kept in the order of their columns, and English is the first column after the
    // id.
    const auto& english = table.languages[0];
    EXPECT_EQ(english.first, SystemLanguage::English);
    // CountTexts counts rows with a text, while the map holds one entry per id. An id given twice
    // would count 2 and store 1, so with the check for empty texts below this also rules out
    // duplicate ids.
    EXPECT_EQ(english.second.CountTexts(), static_cast<int>(english.second.texts.size()));
    const game::LanguageTexts* german = table.Find(SystemLanguage::German);
    ASSERT_NE(german, nullptr);
    for (const auto& [id, value] : english.second.texts) {
        // A few ids of the offers keep the shorter "id-" form their screens ask for.
        EXPECT_TRUE(id.starts_with("text-id-") || id.starts_with("id-")) << id;
        EXPECT_FALSE(value.empty()) << id;
        auto translated = german->texts.find(id);
        if (translated == german->texts.end() || translated->second.empty()) {
            // Records the failure and goes on, so one run names all the ids that lack a
            // translation. The text is not compared, as there may be no entry to read.
            ADD_FAILURE() << id << " has no German text";
            continue;
        }
        EXPECT_EQ(MarkupOf(translated->second), MarkupOf(value)) << id << ": \"" << translated->second << "\"";
    }
    // The untranslated columns need the ids too. A row that ends early leaves the languages after
    // it without the id, and this count would then fall short.
    for (const auto& texts : table.languages) {
        EXPECT_EQ(texts.second.texts.size(), english.second.texts.size()) << static_cast<int>(texts.first);
    }

    // A German device starts in German; a device in a language without texts, in English.
    struct Case {
        SystemLanguage device;
        SystemLanguage chosen;
        const char* coins;
    };
    for (const Case& c : {Case{SystemLanguage::German, SystemLanguage::German, "Du hast nicht genug Münzen."},
                          Case{SystemLanguage::Russian, SystemLanguage::English, "You don't have enough coins."}}) {
        TestWorld device;  // a device of its own: no choice saved yet
        engine::Application::SetSystemLanguage(c.device);
        auto& object = device.scene().CreateGameObject("LocalizationManager", nullptr, nullptr, false);
        // Mode and default language are left as the class sets them, so this also checks that
        // those defaults follow the device.
        auto* manager = object.AddComponent<LocalizationManager>();
        manager->languagesData = engine::TextAssetRef("Localization/Localization");
        object.SetActive(true);
        EXPECT_EQ(manager->GetCurrentLanguage(), c.chosen) << engine::SystemLanguageName(c.device);
        EXPECT_EQ(manager->GetText("text-id-info-you-dont-have-enough-coins"), c.coins);
    }
    // Emptied here, while the shipped asset root is still the current one.
    engine::Assets::ClearCache();
}
