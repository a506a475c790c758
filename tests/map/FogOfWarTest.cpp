// The fog over the map: lifted around the van as it scans, around a place on request, and kept in
// the profile so a reopened map shows it at once.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/VertexColorMesh.h"
#include "map/FogOfWarController.h"
#include "tests/map/MapFixture.h"

namespace {

using maptest::MapWorld;

// A fog plane 20 x 20 in cells of one unit (21 x 21 vertices) centred on the origin, and the van.
struct FogWorld : MapWorld {
    FogWorld() {
        engine::GameObject& plane = world.Create("FogPlane");
        plane.SetActive(false);
        mesh = plane.AddComponent<engine::VertexColorMesh>();
        mesh->planeSize = {20, 20};
        mesh->cellsX = 20;
        mesh->cellsZ = 20;
        fog = plane.AddComponent<game::FogOfWarController>();
        fog->SetServices(services);
        plane.SetActive(true);
    }
    // The vertex at whole-unit coordinates (x, z).
    static int Vertex(int x, int z) { return (z + 10) * 21 + (x + 10); }
    void Open(float radius) {
        fog->SetMesh(mesh);
        fog->Setup(&host, &van.transform(), static_cast<int>(radius));
    }
    void ScanOnce() { world.Step(6); }  // 441 vertices at 100 a frame

    engine::VertexColorMesh* mesh = nullptr;
    game::FogOfWarController* fog = nullptr;
    engine::GameObject& van = world.Create("Van");
};

TEST(FogOfWar, TheScanLiftsWhatLiesStrictlyInsideTheVisionRadius) {
    FogWorld w;
    w.Open(3);
    w.ScanOnce();
    EXPECT_TRUE(w.fog->IsLifted(FogWorld::Vertex(0, 0)));
    EXPECT_TRUE(w.fog->IsLifted(FogWorld::Vertex(2, 2)));
    EXPECT_FALSE(w.fog->IsLifted(FogWorld::Vertex(3, 0))) << "exactly at the radius stays fogged";
    EXPECT_FALSE(w.fog->IsLifted(FogWorld::Vertex(-6, 4)));
    EXPECT_EQ(w.mesh->colors[static_cast<size_t>(FogWorld::Vertex(0, 0))].a, 1.f) << "the plane shows it";
}

TEST(FogOfWar, TheScanTestsAtMostAHundredVerticesAFrame) {
    FogWorld w;
    w.van.transform().SetPosition({0, 0, 10});  // the top rows: vertices 399 on
    w.Open(3);
    w.world.Step(1);
    EXPECT_FALSE(w.fog->IsLifted(FogWorld::Vertex(0, 10))) << "not reached in the first frame";
    w.ScanOnce();
    EXPECT_TRUE(w.fog->IsLifted(FogWorld::Vertex(0, 10)));
}

TEST(FogOfWar, TheScanMeasuresInSpaceAndAClearingPassOverTheGround) {
    FogWorld w;
    w.van.transform().SetPosition({0, 5, 0});  // high above the plane: nothing within 3
    w.Open(3);
    w.ScanOnce();
    EXPECT_FALSE(w.fog->IsLifted(FogWorld::Vertex(0, 0)));

    w.fog->ClearFOGPlaceNow({6, 40, 6}, 2.5f);
    w.ScanOnce();
    EXPECT_TRUE(w.fog->IsLifted(FogWorld::Vertex(6, 6))) << "far below the place, yet within 2.5 over the ground";
    EXPECT_TRUE(w.fog->IsLifted(FogWorld::Vertex(7, 7)));
    EXPECT_FALSE(w.fog->IsLifted(FogWorld::Vertex(8, 8)));
}

TEST(FogOfWar, LiftedVerticesAreSavedOnceWithOneSaveAPassAndShowAtOnceOnReopening) {
    FogWorld w;
    w.Open(3);
    const size_t before = w.recording.saved.size();
    w.ScanOnce();
    const size_t afterFirstPass = w.recording.saved.size();
    EXPECT_EQ(afterFirstPass, before + 1) << "one save for the whole pass, not one per vertex";
    w.world.StepSeconds(1.0);  // several more passes find the same vertices
    EXPECT_EQ(w.recording.saved.size(), afterFirstPass) << "nothing new, nothing saved";

    const std::vector<int>& saved = w.logic->AdventureMapsData().ClearedFogOfWarPoints();
    std::vector<int> sorted = saved;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "each vertex once";
    EXPECT_EQ(w.recording.saved.back().AdventureMap.ClearedFogOfVarPoints.size(), saved.size());

    // the van is elsewhere when the map opens again: the saved vertices show before any scan step
    w.van.transform().SetPosition({-8, 0, -8});
    w.Open(3);
    EXPECT_TRUE(w.fog->IsLifted(FogWorld::Vertex(0, 0)));
    EXPECT_EQ(w.mesh->colors[static_cast<size_t>(FogWorld::Vertex(0, 0))].a, 1.f);
}

} // namespace
