/*
 * Gives asset tests a TestWorld whose temporary folder is the asset root, helpers that write
 * templates and scenes where the loaders look for them, and a clean journal and asset cache around
 * each test.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestWorld.h"
#include "engine/assets/Assets.h"
#include "tests/engine/reflect/ReflectTestComponents.h"

namespace assettest {

// A world whose asset folder is a fresh temporary one; tests write the files they load.
class AssetTest : public ::testing::Test {
protected:
    AssetTest() : root(world.TempDir()) {}
    void SetUp() override {
        reflecttest::RegisterReflectTestComponents();
        // The journal is shared by the whole process, so entries of an earlier test would spoil
        // exact comparisons.
        reflecttest::JournalLog().clear();
    }
    // Loaded templates are cached by path; without this a later test that writes the same path
    // could get the old one.
    void TearDown() override { engine::Assets::ClearCache(); }

    void WriteFile(const std::string& relative, const std::string& text) {
        std::filesystem::path file = std::filesystem::path(world.TempDir()) / relative;
        std::filesystem::create_directories(file.parent_path());
        // Binary mode keeps line ends such as \r\n byte for byte on every platform.
        std::ofstream(file, std::ios::binary) << text;
    }
    void WriteTemplate(const std::string& path, const std::string& json) { WriteFile("resources/" + path + ".json", json); }
    void WriteScene(const std::string& name, const std::string& json) { WriteFile("scenes/" + name + ".json", json); }

    // Must stay declared before root, whose initializer calls world.TempDir().
    testsupport::TestWorld world;
    engine::ScopedAssetRoot root;
};

} // namespace assettest
