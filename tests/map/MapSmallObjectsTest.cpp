/*
 * Checks three small helpers of the map: the bubble shown over the van while someone in the group
 * is wounded, the exit that opens the next map, and the castle's offset on the screen. The bubble
 * tests steer time and the van's active state, because the first look at the group comes half a
 * second after the van shows and later ones follow messages to the map. The exit tests call the
 * trigger handlers directly, without physics. The castle test changes the global screen size and
 * puts it back at the end.
 */
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "core/CharacterStatusType.h"
#include "data/records/CharacterData.h"
#include "engine/camera/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Screen.h"
#include "map/AdventureMapPlayer.h"
#include "map/MapSmallObjects.h"
#include "tests/location/StageFakes.h"

using namespace game;

namespace {

// The van of a new player's map with its wounded bubble, over a factory that records the bubbles
// it opens; the van starts parked (inactive) so each test decides when it shows.
struct VanBubble : ::testing::Test, maptest::MapWorld {
    VanBubble() {
        services.gameFactory = &factory;
        van.SetActive(false);
        bubble = van.AddComponent<StatusPopupController>();
        bubble->SetServices(services);
        // The handle is kept in a member, so the subscription lasts as long as the test.
        pressed = bubble->OnMyPressed.Subscribe([this] { ++campsAsked; });
    }

    CharacterData& First() const { return *logic->Characters().front(); }
    // Deals the full maximum, so the first character ends up wounded whatever health it had.
    void Wound() { logic->DoCharacterDamage(First().Id(), CharacterData::MAX_CHARACTER_HP); }
    // Gives the first bubble that still lives, or null. The factory's list keeps its entries after
    // a bubble is gone, so emptied references and objects about to be destroyed are skipped, and
    // the list's size counts all bubbles ever made.
    stagetest::TestStatusBubble* Shown() const {
        for (const auto& made : factory.statusBubbles) {
            if (made && !made->gameObject().IsDestroyPending()) return made.Get();
        }
        return nullptr;
    }

    stagetest::TestFactory& factory = world.CreateWith<stagetest::TestFactory>("Factory");
    engine::GameObject& van = world.Create("Van");
    StatusPopupController* bubble = nullptr;
    engine::Disposable pressed;
    int campsAsked = 0;
};

TEST_F(VanBubble, AWoundedGroupGetsTheBubbleHalfASecondAfterTheVanShowsOverTheVan) {
    Wound();
    van.SetActive(true);
    // Still 0.1 seconds short of the look; the next step brings the total to 0.6.
    world.StepSeconds(0.4);
    EXPECT_EQ(Shown(), nullptr);
    world.StepSeconds(0.2);
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->target.Get(), &van.transform());
    EXPECT_EQ(Shown()->statusType, CharacterStatusType::Wounded);
    EXPECT_TRUE(Shown()->closeOnClick);
    // The next map message finds the bubble there: still one.
    logic->HealCharacterTo(logic->Characters().back()->Id(), CharacterData::MAX_CHARACTER_HP);
    // The message came from healing the last character, not the wounded first one, so the reason
    // for the bubble remains and only a duplicate could appear.
    world.Step();
    EXPECT_EQ(factory.statusBubbles.size(), 1u);
}

TEST_F(VanBubble, HealingTheLastWoundedTakesTheBubbleAwayAndAWoundingWaitsForTheNextMessage) {
    van.SetActive(true);
    world.StepSeconds(0.6);
    EXPECT_EQ(Shown(), nullptr) << "nobody is wounded";
    // The first look has already passed without a wounded character, so only a message can bring
    // the bubble now.
    Wound();  // a wound says nothing to the map
    world.StepSeconds(1.0);
    EXPECT_EQ(Shown(), nullptr);
    logic->HealCharacterTo(logic->Characters().back()->Id(), CharacterData::MAX_CHARACTER_HP);
    world.Step();
    ASSERT_NE(Shown(), nullptr) << "the next message finds the wounded";
    // Healing sends a message as well, and that look finds nobody wounded and removes the bubble.
    logic->InstantHealCharacter(First().Id());
    world.Step();
    EXPECT_EQ(Shown(), nullptr);
}

TEST_F(VanBubble, ATapOpensTheCampOnTheWoundedAndTheBubbleGoesWithIt) {
    Wound();
    van.SetActive(true);
    world.StepSeconds(0.6);
    ASSERT_NE(Shown(), nullptr);
    // The tap closes the bubble and raises OnMyPressed, and it leaves the start parameter that
    // turns the camp to the wounded.
    Shown()->Tap();
    world.Step();
    EXPECT_EQ(campsAsked, 1);
    EXPECT_EQ(controller.LocationStartParam(), LocationStartParamT::FocusOnWounded);
    EXPECT_EQ(Shown(), nullptr);
    // Still wounded: the van shown again brings a new bubble.
    van.SetActive(false);
    // Showing the van again starts a fresh half second, and the count of two below proves that a
    // new bubble was made.
    van.SetActive(true);
    world.StepSeconds(0.6);
    EXPECT_NE(Shown(), nullptr);
    EXPECT_EQ(factory.statusBubbles.size(), 2u);
}

TEST_F(VanBubble, AVanParkedBeforeItsFirstLookShowsNothingAndItsBubbleGoesWithIt) {
    Wound();
    van.SetActive(true);
    world.StepSeconds(0.3);
    // Parked at 0.3 seconds, before the look is due; the full second that follows would reveal a
    // look that was still running.
    van.SetActive(false);
    world.StepSeconds(1.0);
    EXPECT_EQ(Shown(), nullptr) << "the look was cancelled with the van";
    van.SetActive(true);
    world.StepSeconds(0.6);
    ASSERT_NE(Shown(), nullptr);
    // Destroying the van has to take the bubble along, as the factory made it as a separate
    // object.
    world.scene().Destroy(van);
    world.Step();
    EXPECT_EQ(Shown(), nullptr);
}

// An exit of the map with the van driving through it.
struct MapExit : ::testing::Test, maptest::MapWorld {
    MapExit() {
        exitObject.AddComponent<engine::BoxCollider>();
        exit = exitObject.AddComponent<MapOpenerTrigger>();
        exit->SetServices(services);
        vanCollider = van.AddComponent<engine::BoxCollider>();
        // This component is what sets the van apart from the bandit, as both have a collider.
        van.AddComponent<AdventureMapPlayer>();
        otherCollider = other.AddComponent<engine::BoxCollider>();
    }
    engine::GameObject& exitObject = world.Create("Exit");
    engine::GameObject& van = world.Create("Van");
    engine::GameObject& other = world.Create("Bandit");
    MapOpenerTrigger* exit = nullptr;
    engine::BoxCollider* vanCollider = nullptr;
    engine::BoxCollider* otherCollider = nullptr;
};

// An entry counts until the van itself leaves: staying inside must not open another map, and
// entering through OnTriggerStay alone is enough.
TEST_F(MapExit, TheVanOpensTheNextMapOncePerEntryAndNothingElseDoes) {
    exit->OnTriggerEnter(*otherCollider);
    EXPECT_EQ(controller.mapsOpened, 0);
    exit->OnTriggerEnter(*vanCollider);
    exit->OnTriggerStay(*vanCollider);
    exit->OnTriggerStay(*vanCollider);
    EXPECT_EQ(controller.mapsOpened, 1);
    EXPECT_EQ(logic->AdventureMapsData().MapIndex(), 1);
    // The bandit's exit must not clear the mark of the van's entry, or the next stay would open a
    // second map.
    exit->OnTriggerExit(*otherCollider);
    exit->OnTriggerStay(*vanCollider);
    EXPECT_EQ(controller.mapsOpened, 1) << "another object leaving is not the van leaving";
    // Now the entry is over, so the following stay counts as a new one and raises the total to 2.
    exit->OnTriggerExit(*vanCollider);
    exit->OnTriggerStay(*vanCollider);
    EXPECT_EQ(controller.mapsOpened, 2);
}

// The castle seen by a camera straight above, on a 1920 x 1080 screen: a world point (x, 0, z)
// is seen at the pixel (960 + 108 x, 540 + 108 z).
TEST(CastleOnScreen, TheOffsetFromTheScreensCentreInPixels) {
    testsupport::TestWorld world;
    // The screen size is shared by all tests, so the old one is kept for restoring.
    const int width = engine::Screen::width(), height = engine::Screen::height();
    engine::Screen::SetSize(1920, 1080);
    auto& cam = world.Create("Main Camera");
    cam.SetTag(engine::Camera::kMainCameraTag);
    cam.transform().SetPosition({0.f, 20.f, 0.f});
    cam.transform().SetEulerAngles({90.f, 0.f, 0.f});
    auto* camera = cam.AddComponent<engine::Camera>();
    camera->SetOrthographic(true);
    // Half the visible height in units: 1080 pixels over 2 x 5 units makes 108 pixels a unit.
    camera->SetOrthographicSize(5.f);
    auto& castle = world.Create("Castle");
    auto* view = castle.AddComponent<CastleView>();
    struct Case {
        engine::Vector3 at;
        engine::Vector3 offset;
    };
    // The second case gives 2 x 108 = 216 across and -1 x 108 = -108 up, so a swapped axis or a
    // lost sign would show.
    for (const Case& c : {Case{{0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}}, Case{{2.f, 0.f, -1.f}, {216.f, -108.f, 0.f}}}) {
        castle.transform().SetPosition(c.at);
        world.StepSeconds(0.1);
        const engine::Vector3 got = view->CastlePositionOnTheScreen();
        EXPECT_NEAR(got.x, c.offset.x, 0.5f);
        EXPECT_NEAR(got.y, c.offset.y, 0.5f);
        EXPECT_EQ(got.z, 0.f);
    }
    // Reached even after a failed check, because the checks above are EXPECTs, which do not leave
    // the test.
    engine::Screen::SetSize(width, height);
}

} // namespace
