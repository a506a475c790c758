// The shipped camp's wild boars as a player sees them: in the home camp on a new profile, and in
// the location generated around the van's map tile once the camp switches there.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ShippedCamp.h"
#include "data/records/TileMapData.h"
#include "data/saves/RecordText.h"
#include "engine/render/Framebuffer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Scene.h"
#include "location/ICampStage.h"
#include "location/ResourceView.h"
#include "location/Stage3d.h"
#include "location/animals/AnimalController.h"
#include "location/generator/LocationGenerator2.h"

using engine::Vector2;
using engine::Vector3;
using testsupport::ShippedCamp;

namespace {

std::shared_ptr<game::TileMapData> Tile(engine::Vector2Int pos, game::LocationResourceType type, int seed) {
    game::ServerPlayerAdventureMapTileMapData record;
    record.Pos = game::TileToRecordText(pos);
    record.LocResType = static_cast<int>(type);
    record.SeedValue = seed;
    auto tile = std::make_shared<game::TileMapData>();
    tile->Deserialize(record, {});
    return tile;
}

// The living animals under a scene object.
std::vector<game::AnimalController*> Animals(ShippedCamp& camp, const std::string& path) {
    engine::GameObject* root = camp.Object(path);
    return root ? root->GetComponentsInChildren<game::AnimalController>() : std::vector<game::AnimalController*>{};
}

// How many of the animals show their dark brown hide where the camera sees their backs.
int AnimalsSeen(ShippedCamp& camp, const engine::Framebuffer& fb, const std::vector<game::AnimalController*>& animals) {
    int seen = 0;
    for (game::AnimalController* animal : animals) {
        Vector2 at;
        if (!camp.OnScreen(animal->transform().position() + Vector3{0.f, 0.77f, 0.f}, &at)) continue;
        const engine::Color32 c = fb.GetPixel(static_cast<int>(at.x), static_cast<int>(at.y));
        // Brown and dark: not the grass, the heath, a crown or a bush.
        if (c.r > c.g + 10 && c.g > c.b && c.r + c.g + c.b < 330) ++seen;
    }
    return seen;
}

} // namespace

TEST(CampAnimalsWorld, BoarsRoamTheHomeCampAndTheGeneratedLocationAfterASwitch) {
    ShippedCamp camp;
    auto renderer = std::make_unique<engine::SoftwareRenderer>(BRAMBLEHOLT_ASSETS_DIR);
    engine::SoftwareRenderer& software = *renderer;
    engine::RenderSystem& rendering = camp.world.engine().GetSystem<engine::RenderSystem>();
    rendering.SetRenderer(std::move(renderer));
    const engine::Framebuffer& fb = *software.framebuffer();

    // Home: the spawner's two boars, in view and drawn.
    const std::vector<game::AnimalController*> home = Animals(camp, std::string(testsupport::kCamp) + "/Animals");
    ASSERT_EQ(home.size(), 2u);
    camp.world.Step();
    EXPECT_GE(AnimalsSeen(camp, fb, home), 1);
    EXPECT_TRUE(software.SaveScreenshot(camp.world.TempDir() + "/home.png"));

    // Only the pictures below are looked at: the frames between are not drawn.
    rendering.renderEveryFrame = false;

    // The van stopped on a boar tile: the camp switches to the location generated around it.
    ASSERT_NE(camp.stage, nullptr);
    game::Stage3d* stage3d = game::ICampStage::Of(camp.stage)->GetStage3d();
    ASSERT_NE(stage3d, nullptr);
    stage3d->SetLocation(game::Stage3d::GENERATED_LOCATION,
                         {Tile({0, 0}, game::LocationResourceType::Boar, 20261227), Tile({10, 0}, game::LocationResourceType::Wood, 77),
                          Tile({0, 10}, game::LocationResourceType::Stone, 78)});
    camp.world.StepSeconds(1.0);
    EXPECT_EQ(stage3d->LocationIndex(), game::Stage3d::GENERATED_LOCATION);
    EXPECT_FALSE(stage3d->Location(game::Stage3d::DEFAULT_LOCATION_INDEX)->activeInHierarchy());
    ASSERT_TRUE(stage3d->Location(game::Stage3d::GENERATED_LOCATION)->activeInHierarchy());
    const std::string generated = "Stage3DRoot/Location_3d/GeneratedLocation";
    // Everything to be worked there is the generated location's own: the home camp's trees stay home.
    for (game::ResourceView* resource : stage3d->Location(game::Stage3d::GENERATED_LOCATION)->GetComponentsInChildren<game::ResourceView>()) {
        const std::string path = resource->gameObject().GetPath();
        EXPECT_TRUE(path.rfind(generated + "/TinyObjects/", 0) == 0 || path.rfind(generated + "/BigObjects/", 0) == 0) << path;
    }
    const std::vector<game::AnimalController*> wild = Animals(camp, generated + "/BigObjects");
    ASSERT_FALSE(wild.empty());
    rendering.RenderNow();
    EXPECT_GE(AnimalsSeen(camp, fb, wild), 1);
    EXPECT_TRUE(software.SaveScreenshot(camp.world.TempDir() + "/generated.png"));

    // A minute later they still roam their own tile's rectangle.
    const auto* generator = camp.Object(generated + "/Generator")->GetComponent<game::LocationGenerator2>();
    ASSERT_FALSE(generator->TakenKeys().empty());
    const engine::Rect centre = generator->TileRects().at(generator->TakenKeys().front());   // the boar tile's
    camp.world.StepSeconds(60.0);
    for (game::AnimalController* animal : Animals(camp, generated + "/BigObjects")) {
        const Vector3 p = animal->transform().position();
        EXPECT_GE(p.x, centre.xMin() - 0.5f);
        EXPECT_LE(p.x, centre.xMax() + 0.5f);
        EXPECT_GE(p.z, centre.yMin() - 0.5f);
        EXPECT_LE(p.z, centre.yMax() + 0.5f);
    }
}
