// The raid's copy of the player's camp: scenery only. What it draws and what blocks taps is
// copied; the camp's game components are not, and never wake in the copy, so the raid cannot
// touch the profile or the camp through them.
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "battle/pvp/PvPCampScenery.h"
#include "engine/physics/BoxCollider.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

// Stands in for a camp component with side effects: counts what it would do.
struct PvPSceneryHooks {
    int created = 0, activated = 0, destroyed = 0;
};
PvPSceneryHooks g_pvpSceneryHooks;

class PvPSceneryCampLogic : public engine::Component {
public:
    void OnCreate() override { ++g_pvpSceneryHooks.created; }
    void OnActivate() override { ++g_pvpSceneryHooks.activated; }
    void OnDestroyed() override { ++g_pvpSceneryHooks.destroyed; }
};

TEST(PvPCampScenery, CopiesWhatIsDrawnAndWhatBlocksAndNoLogicWhichNeverWakes) {
    testsupport::TestWorld world;
    engine::ClassRegistry::Global().Register<PvPSceneryCampLogic>("PvPSceneryTestCampLogic");
    engine::GameObject& camp = world.Create("Buildings");
    camp.SetActive(false);   // the camp sleeps during a battle
    engine::GameObject& storage = world.Create("Storage", &camp);
    storage.AddComponent<engine::BoxCollider>();
    storage.AddComponent<PvPSceneryCampLogic>();
    engine::GameObject& look = world.Create("Look", &storage);
    look.AddComponent<engine::MeshRenderer>();
    look.AddComponent<PvPSceneryCampLogic>();
    engine::GameObject& env = world.Create("Env");
    world.Step();
    g_pvpSceneryHooks = {};

    int marked = 0;
    engine::GameObject* copy = game::CopyCampScenery(camp, env.transform(), [&](const engine::GameObject& original, engine::GameObject& c) {
        if (original.GetName() == "Storage") {
            c.AddComponent<game::PvPCampResource>();
            ++marked;
        }
    });
    ASSERT_NE(copy, nullptr);
    world.Step();
    EXPECT_TRUE(copy->activeInHierarchy()) << "the copy is shown though its original sleeps";
    EXPECT_EQ(copy->transform().parent(), &env.transform());
    engine::Transform* storageCopy = copy->transform().Find("Storage");
    ASSERT_NE(storageCopy, nullptr);
    EXPECT_NE(storageCopy->gameObject().GetComponent<engine::BoxCollider>(), nullptr);
    EXPECT_NE(storageCopy->gameObject().GetComponent<game::PvPCampResource>(), nullptr);
    EXPECT_EQ(marked, 1);
    engine::Transform* lookCopy = copy->transform().Find("Storage/Look");
    ASSERT_NE(lookCopy, nullptr);
    EXPECT_NE(lookCopy->gameObject().GetComponent<engine::MeshRenderer>(), nullptr);
    EXPECT_TRUE(copy->GetComponentsInChildren<PvPSceneryCampLogic>(true).empty());

    world.scene().DestroyNow(*copy);
    world.Step();
    EXPECT_EQ(g_pvpSceneryHooks.created, 0);
    EXPECT_EQ(g_pvpSceneryHooks.activated, 0);
    EXPECT_EQ(g_pvpSceneryHooks.destroyed, 0);
    EXPECT_EQ(camp.GetComponentsInChildren<PvPSceneryCampLogic>(true).size(), 2u) << "the camp keeps its own";
}

