// Loads every template and scene the game ships and reports every error at once: an unknown
// class or field, a missing required field, a reference of the wrong class, a missing template.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "LogCapture.h"
#include "TestWorld.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneLoader.h"
#include "engine/render/Pictograms.h"
#include "engine/ui/RichText.h"

using namespace engine;
using testsupport::LogCapture;

namespace {

// Runs each template or scene load inside an error capture and collects the messages, so one run
// can report the problems of all the assets instead of stopping at the first. The test bodies
// supply the load as a callback and ErrorsOf hands back what it logged; the tests add these lists
// together and check the total once at the end. The icon tests further down don't use this
// fixture: they read the JSON directly and compare it with the pictogram table.
class Content : public ::testing::Test {
protected:
    // GoogleTest calls this before the fixture's members are destroyed, so the cache is emptied
    // while the world and the asset root still exist.
    void TearDown() override { Assets::ClearCache(); }

    // Runs `load` with errors captured; returns them (the test reports them itself).
    static std::vector<std::string> ErrorsOf(const std::function<bool()>& load, const std::string& what) {
        // The captured lines are shared between calls, so they are cleared first; otherwise one
        // asset's errors would be reported again for the next.
        LogCapture::Clear();
        LogCapture::ExpectError("");
        std::vector<std::string> errors;
        bool ok = load();
        for (auto& line : LogCapture::Lines()) {
            if (line.level == LogLevel::Error) errors.push_back(line.text);
        }
        // A load that fails without logging still has to count, so it gets a line of its own. A
        // load that succeeds but logged errors is reported through those errors.
        if (!ok && errors.empty()) errors.push_back(what + " did not load");
        return errors;
    }

    testsupport::TestWorld world;
    ScopedAssetRoot root{BRAMBLEHOLT_ASSETS_DIR};
};

} // namespace

TEST_F(Content, EveryShippedTemplateLoads) {
    std::vector<std::string> report;
    for (const std::string& path : Assets::ListTemplates()) {
        auto errors = ErrorsOf([&] { return Assets::LoadTemplate(path) != nullptr; }, path);
        report.insert(report.end(), errors.begin(), errors.end());
    }
    std::string all;
    for (auto& e : report) all += "\n  " + e;
    EXPECT_TRUE(report.empty()) << report.size() << " problem(s) in the shipped templates:" << all;
}

TEST_F(Content, EveryShippedSceneLoadsAndRuns) {
    std::vector<std::string> scenes = Assets::ListScenes();
    // With an empty scene list the loop below would check nothing and pass; requiring Main rules
    // that out.
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), "Main"), scenes.end());
    std::vector<std::string> report;
    for (const std::string& name : scenes) {
        auto errors = ErrorsOf(
            [&] {
                if (!SceneLoader::LoadScene(world.engine(), name)) return false;
                // The steps run inside the capture, so errors logged during the first three frames
                // count against the scene as well as those from loading it.
                world.Step(3);
                return true;
            },
            name);
        report.insert(report.end(), errors.begin(), errors.end());
    }
    std::string all;
    for (auto& e : report) all += "\n  " + e;
    EXPECT_TRUE(report.empty()) << report.size() << " problem(s) in the shipped scenes:" << all;
}

namespace {

// A file that can't be opened gives an empty string, not an exception, so the failure only shows
// when the caller parses the text.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

PictogramTable ShippedPictograms() {
    std::vector<std::string> errors;
    PictogramTable table = PictogramTable::Parse(
        ReadFile(std::filesystem::path(BRAMBLEHOLT_ASSETS_DIR) / "resources" / (std::string(PictogramTable::kResourcePath) + ".json")),
        errors);
    // ADD_FAILURE marks the test failed but doesn't leave the function, so every table error is
    // listed and the caller still gets a table.
    for (const std::string& e : errors) ADD_FAILURE() << "the pictogram table: " << e;
    return table;
}

// Every text of a JSON value that names an icon or a portrait, with where it stands.
void CollectIconPaths(const nlohmann::json& j, const std::string& file, std::map<std::string, std::string>& found) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        // Searching backwards from position 0 can only match at the start: "Icons/Items/wood1" is
        // taken, "UI/Icons/wood1" is not. emplace keeps the existing entry, so a path named again
        // stays with the file that named it first.
        if (s.rfind("Icons/", 0) == 0 || s.rfind("Portraits/", 0) == 0) found.emplace(s, file);
    } else if (j.is_structured()) {
        // Iterating a JSON object yields its values, so a path used as a key is not collected.
        for (const auto& child : j) CollectIconPaths(child, file, found);
    }
}

} // namespace

TEST(ContentIcons, EveryIconTheDataAndTemplatesNameHasAPictogram) {
    const PictogramTable table = ShippedPictograms();
    const std::filesystem::path assets(BRAMBLEHOLT_ASSETS_DIR);
    const std::filesystem::path tableFile = assets / "resources" / (std::string(PictogramTable::kResourcePath) + ".json");
    std::map<std::string, std::string> named;  // path -> the first file naming it
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assets)) {
        // The table must not count as a user of its own icons. The path comparison is textual and
        // works because both paths are built from the same assets folder.
        if (!entry.is_regular_file() || entry.path().extension() != ".json" || entry.path() == tableFile) continue;
        const std::string text = ReadFile(entry.path());
        nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
        if (doc.is_discarded()) continue;  // a broken file is the template and data tests' to report
        CollectIconPaths(doc, std::filesystem::relative(entry.path(), assets).string(), named);
    }
    ASSERT_TRUE(named.count("Icons/Items/wood1")) << "the scan finds the icons the data names";
    std::string missing;
    for (const auto& [path, file] : named) {
        if (!table.Find(path)) missing += "\n  " + path + " (" + file + ")";
    }
    EXPECT_TRUE(missing.empty()) << "icons without a pictogram in " << PictogramTable::kResourcePath << ".json:" << missing;
}

TEST(ContentIcons, EveryCharacterShowsItsFaceOnADiscOfItsShirtColour) {
    const PictogramTable table = ShippedPictograms();
    // Exceptions are on here, unlike in the scan above: malformed JSON, or a key missing from the
    // at() calls below, throws and fails the test.
    const nlohmann::json characters = nlohmann::json::parse(ReadFile(std::filesystem::path(BRAMBLEHOLT_ASSETS_DIR) / "data" / "Characters.json"),
                                                            nullptr, true, /*ignore_comments=*/true);
    ASSERT_FALSE(characters.at("Characters").empty());
    for (const auto& c : characters.at("Characters")) {
        const std::string id = c.at("Id").get<std::string>();
        SCOPED_TRACE(id);
        const std::optional<Color> shirt = ParseHtmlColor(c.at("ShirtColor").get<std::string>());
        ASSERT_TRUE(shirt);
        ASSERT_TRUE(table.FaceDisc(id)) << "the table has no face for the character";
        EXPECT_EQ(*table.FaceDisc(id), *shirt) << "its disc is not its shirt's colour";
        // The card, the tent, the level-up and the order strip all show one of these two.
        const Pictogram* icon = table.Find(c.at("IconSprite").get<std::string>());
        const Pictogram* small = table.Find(c.at("SmallIconSprite").get<std::string>());
        ASSERT_TRUE(icon && small);
        // Both discs are optional, so they are checked before the comparisons dereference them. A
        // failed ASSERT ends the whole test, leaving later characters unchecked.
        ASSERT_TRUE(icon->disc && small->disc);
        EXPECT_EQ(*icon->disc, *shirt);
        EXPECT_EQ(icon->glyphs, small->glyphs) << "one face on every screen";
        EXPECT_EQ(*small->disc, *shirt);
    }
}

TEST(ContentIcons, EachSpeakerKeepsItsDiscThroughEveryEmotion) {
    const PictogramTable table = ShippedPictograms();
    const nlohmann::json scene = nlohmann::json::parse(ReadFile(std::filesystem::path(BRAMBLEHOLT_ASSETS_DIR) / "scenes" / "Main.json"),
                                                       nullptr, true, /*ignore_comments=*/true);
    std::vector<nlohmann::json> actors;
    // A std::function, since the lambda has to call itself by name. It keeps descending after a
    // match, so actor lists at any depth are gathered, and the entries are copied out of the
    // scene.
    std::function<void(const nlohmann::json&)> find = [&](const nlohmann::json& j) {
        if (j.is_object() && j.contains("_actors") && j["_actors"].is_array()) {
            for (const auto& a : j["_actors"]) actors.push_back(a);
        }
        if (j.is_structured()) {
            for (const auto& child : j) find(child);
        }
    };
    find(scene);
    ASSERT_FALSE(actors.empty()) << "the dialogue system names its speakers";
    for (const auto& actor : actors) {
        // value() falls back to a default when the id is absent, so a nameless actor still gets a
        // trace instead of an exception.
        SCOPED_TRACE(actor.value("_actorId", std::string()));
        const Pictogram* icon = table.Find(actor.at("_icon").get<std::string>());
        ASSERT_TRUE(icon && icon->disc);
        const auto& emotions = actor.at("_characterEmotions");
        ASSERT_FALSE(emotions.empty());
        for (const auto& path : emotions) {
            const Pictogram* portrait = table.Find(path.get<std::string>());
            ASSERT_TRUE(portrait && portrait->disc) << path;
            EXPECT_EQ(*portrait->disc, *icon->disc) << path;
        }
        // Only the first emotion must share the icon's glyphs; the others may differ as long as
        // the disc matches. The lookup can be dereferenced because the loop has already asserted
        // that this portrait exists.
        EXPECT_EQ(table.Find(emotions[0].get<std::string>())->glyphs, icon->glyphs) << "the plain portrait is the speaker's own face";
    }
}
