// Loads every template and scene the game ships and reports every error at once: an unknown
// class or field, a missing required field, a reference of the wrong class, a missing template.
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "TestWorld.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneLoader.h"

using namespace engine;
using testsupport::LogCapture;

namespace {

class Content : public ::testing::Test {
protected:
    void TearDown() override { Assets::ClearCache(); }

    // Runs `load` with errors captured; returns them (the test reports them itself).
    static std::vector<std::string> ErrorsOf(const std::function<bool()>& load, const std::string& what) {
        LogCapture::Clear();
        LogCapture::ExpectError("");
        std::vector<std::string> errors;
        bool ok = load();
        for (auto& line : LogCapture::Lines()) {
            if (line.level == LogLevel::Error) errors.push_back(line.text);
        }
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
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), "Main"), scenes.end());
    std::vector<std::string> report;
    for (const std::string& name : scenes) {
        auto errors = ErrorsOf(
            [&] {
                if (!SceneLoader::LoadScene(world.engine(), name)) return false;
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
