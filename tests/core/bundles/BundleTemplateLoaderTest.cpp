/*
 * Runs the two bundle template loaders end to end: each test writes a scene as JSON, publishes the
 * bundle made by Pack to a folder that acts as the server, and pumps a GameRun until the placed
 * objects appear. The loaders start from their scene settings without being called, so the tests
 * publish, wait and look at the destinations. They wait on a condition with Pump instead of
 * relying on how many steps a load takes.
 */
#include <gtest/gtest.h>

#include "BundleTestHome.h"
#include "LogCapture.h"
#include "core/bundles/BundleTemplateLoaderFromSet.h"
#include "core/bundles/BundleTemplateLoaderSimple.h"
#include "engine/scene/GameObject.h"

using namespace game;
using bundletest::Home;
using bundletest::Pack;
using bundletest::GameRun;
using testsupport::LogCapture;

namespace {

// The templates checked with this carry positions of their own, such as (4, 0, -2) for Battle, so
// an exact match shows that the loader reset them. Scale is not compared.
bool AtOrigin(const engine::Transform& t) {
    return t.localPosition() == engine::Vector3{} && t.localRotation() == engine::Quaternion::identity();
}

} // namespace

TEST(BundleTemplateLoaderSimple, PlacesTheMainObjectUnderItsParentOnceTheBundleComesAndTurnsItselfOff) {
    Home home;
    home.WriteScene("Simple", R"({"roots": [
        {"name": "Holder", "id": "holder", "transform": {"position": [10, 0, 10]}},
        {"name": "Loader", "components": {"BundleTemplateLoaderSimple": {
            "assetBundlePath": "Battle", "moveToChildren": "#holder", "disableMeAfterLoading": true}}}
    ]})");
    GameRun run(home, "Simple");
    auto& loader = run.Find<BundleTemplateLoaderSimple>();
    engine::GameObject& holder = *run.world.scene().Find("Holder", true);

    // Nothing on the server yet: the loader tries again 30 s later.
    ASSERT_TRUE(run.Pump([&] { return loader.IsCallPending(BundleTemplateLoaderBase::kRetryCallName); }));
    EXPECT_EQ(holder.childCount(), 0u);
    EXPECT_TRUE(loader.gameObject().activeSelf());

    home.Publish("Battle", Pack());
    // Stepping the whole 30 s sets off the second attempt; Pump then waits for the load itself.
    run.world.StepSeconds(30.0);
    ASSERT_TRUE(run.Pump([&] { return holder.childCount() == 1; }));
    engine::GameObject& battle = *holder.GetChild(0);
    EXPECT_EQ(battle.GetName(), "Battle");
    EXPECT_TRUE(battle.activeInHierarchy());
    EXPECT_TRUE(AtOrigin(battle.transform()));
    EXPECT_EQ(battle.transform().childCount(), 2u);
    EXPECT_FALSE(loader.gameObject().activeSelf());
    EXPECT_EQ(BundleTemplateLoaderBase::dictAssetBundles().count("Battle"), 1u);
}

TEST(BundleTemplateLoaderFromSet, PlacesEachNamedTemplateAndLogsTheOnesTheBundleLacks) {
    Home home;
    home.Publish("Battle", Pack());
    // The bundle does have walkable.grid, but it holds rows of digits instead of an object, so
    // that entry must fail just like the missing name. Only the last entry turns clearing off.
    home.WriteScene("FromSet", R"({"roots": [
        {"name": "Cleared", "id": "cleared", "children": [{"name": "Old"}, {"name": "Older"}]},
        {"name": "Kept", "id": "kept", "children": [{"name": "Old"}]},
        {"name": "Untouched", "id": "untouched", "children": [{"name": "Old"}]},
        {"name": "Loader", "components": {"BundleTemplateLoaderFromSet": {
            "assetBundlePath": "Battle",
            "templateDatas": [
                {"TemplateName": "Units/Archer", "TemplateDestination": "#cleared"},
                {"TemplateName": "Missing", "TemplateDestination": "#untouched"},
                {"TemplateName": "walkable.grid", "TemplateDestination": "#untouched"},
                {"TemplateName": "Battle", "TemplateDestination": "#kept", "ClearIfDestinationIsNotEmpty": false}
            ]}}}
    ]})");
    LogCapture::ExpectError("Failed to load template 'Missing'");
    LogCapture::ExpectError("Failed to load template 'walkable.grid'");
    GameRun run(home, "FromSet");
    engine::GameObject& kept = *run.world.scene().Find("Kept", true);
    ASSERT_TRUE(run.Pump([&] { return kept.childCount() == 2; }));
    run.world.Step();  // the cleared children go at the end of the frame

    engine::GameObject& cleared = *run.world.scene().Find("Cleared", true);
    ASSERT_EQ(cleared.childCount(), 1u);
    // The placed object takes the TemplateName of its entry, not the name Archer from the
    // template's JSON.
    EXPECT_EQ(cleared.GetChild(0)->GetName(), "Units/Archer");
    EXPECT_TRUE(AtOrigin(cleared.GetChild(0)->transform()));
    EXPECT_EQ(kept.GetChild(0)->GetName(), "Old");
    EXPECT_EQ(kept.GetChild(1)->GetName(), "Battle");
    EXPECT_TRUE(AtOrigin(kept.GetChild(1)->transform()));
    // Both entries aimed here failed, and neither turned clearing off, so the surviving child
    // shows that a failed template does not empty its destination.
    EXPECT_EQ(run.world.scene().Find("Untouched", true)->childCount(), 1u);
    EXPECT_TRUE(LogCapture::Contains(engine::LogLevel::Error, "Failed to load template 'Missing'"));
    EXPECT_TRUE(run.Find<BundleTemplateLoaderFromSet>().gameObject().activeSelf());
}
