// The resources the game ships, worked with the shipped design data: each yields what its tool
// gathers, and plays its reactions without complaint.
#include <gtest/gtest.h>

#include <string>

#include "ResourceFixture.h"
#include "core/CommonHelper.h"
#include "core/MessageBase.h"
#include "data/items/DesignDataReader.h"
#include "data/items/GameDataLoader.h"
#include "engine/assets/Assets.h"

using namespace game;

TEST(ShippedResources, EachYieldsWhatItsToolsGatherAndCanBeWorkedToTheEnd) {
    resourcetest::ResourceWorld w;
    GameDataTables tables;
    const DesignDataReport report =
        GameDataLoader::LoadFolder(std::string(BRAMBLEHOLT_ASSETS_DIR) + "/data", tables, nullptr);
    // Stops the test on a failed load, because the cases below are checked against these tables.
    // gtest evaluates the streamed message only when the assertion fails, so front() is not called
    // on an empty list.
    ASSERT_TRUE(report.errors.empty()) << report.errors.front();
    w.gameData->SetTables(std::move(tables));

    struct Case {
        const char* path;
        MiningType type;
        std::string firstResource;
    };
    const Case cases[] = {
        {"Location/Resources/Tree", MiningType::UsingAxe, "id-item-wood1"},
        {"Location/Resources/Rock", MiningType::UsingPick, "id-item-stone1"},
        {"Location/Resources/Bush", MiningType::UsingScissors, "id-item-fibre1"},
        // Picked up by hand: one option, no tool.
        {"Location/Resources/Branch", MiningType::TakeFromGround, "id-item-wood1"},
    };
    int removed = 0;
    // One counter runs across the whole loop. It is compared only after the last case, so a wrong
    // total does not say which resource caused it.
    auto token = CommonHelper::ListenEvent(ConstantMessages::MSG_LOCATION_TAKE_RESOURCE, [&](const MessageBase&) { ++removed; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto asset = engine::Assets::LoadTemplate(c.path);
        ASSERT_NE(asset, nullptr);
        auto* view = engine::Instantiate(*asset)->GetComponent<ResourceView>();
        ASSERT_NE(view, nullptr);
        view->SetServices(w.gameData, nullptr, nullptr);
        // The services are handed over before this step, so the view already has the game data
        // when its first frame runs and the getters below are read.
        w.world.Step();
        EXPECT_EQ(view->MiningType(), c.type);
        EXPECT_EQ(view->GetFirstResourceId(), c.firstResource);
        EXPECT_FALSE(view->OrderIconSprite().empty());
        view->Interact();
        view->ActivateVisual(false);
        view->Remove();
    }
    // Gives the removed resources a second of world time before the messages are counted. The
    // expected 4 is one per row of cases, so adding a row changes it.
    w.world.StepSeconds(1.0);
    EXPECT_EQ(removed, 4);
}
