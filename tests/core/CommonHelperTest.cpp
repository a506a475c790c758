/*
 * Checks the helpers for text, addresses, saved ids, picking, UI and meshes against worked
 * results. Most of the tests call a static helper with small inputs, and those that need objects,
 * a camera or input build a TestWorld of their own. The picking and stretching tests share the
 * GroundScene set-up, which has to run a frame after moving the pointer before the helpers can see
 * it. Tests that load real assets set the asset root first and clear the asset cache at the end,
 * so nothing loaded carries over.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "LogCapture.h"
#include "TestWorld.h"
#include "core/CameraExtensions.h"
#include "core/CommonHelper.h"
#include "core/Constants.h"
#include "core/LocalizationManager.h"
#include "core/PhysicsHelper.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneLoader.h"
#include "engine/bundles/AssetBundles.h"
#include "engine/camera/Camera.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"
#include "engine/text/Hash.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

using engine::Vector3;
using game::CommonHelper;
using testsupport::LogCapture;
using testsupport::TestWorld;

namespace {

TEST(CommonHelper, SmallTables) {
    // Progress is compared by episode first and by quest only within the same episode. The switch
    // is at episode 2, quest 18, so {3, 0} is past it and {1, 40} is not, whatever their quest
    // numbers.
    struct RedDot {
        engine::Vector2Int episodeAndQuest;
        bool shown;
    } redDots[] = {{{2, 17}, false}, {{2, 18}, true}, {{3, 0}, true}, {{1, 40}, false}, {{0, 0}, false}};
    for (const RedDot& c : redDots) {
        EXPECT_EQ(CommonHelper::ShowRedDotAndBuySlotButton(c.episodeAndQuest), c.shown)
            << c.episodeAndQuest.x << "," << c.episodeAndQuest.y;
    }

    using game::CharacterStatusType;
    struct Status {
        CharacterStatusType type;
        const char* name;
    } statuses[] = {{CharacterStatusType::Hungry, "hungry"},
                    {CharacterStatusType::FullStorage, "full_storage"},
                    {CharacterStatusType::NoTool, "no_tool"},
                    {CharacterStatusType::Wounded, "wounded"},
                    {static_cast<CharacterStatusType>(9), "wounded"}};
    // The bare value 9 is expected to give the same name as Wounded, so a status without a name of
    // its own does not come out empty.
    for (const Status& c : statuses) EXPECT_EQ(CommonHelper::GetCharacterStatusName(c.type), c.name);
}

TEST(CommonHelper, SplitCamelCase) {
    // A run of capitals stays together except for its last letter when a lower-case one follows,
    // so HTMLParser splits before the P and ABC not at all. Digits are set apart on both sides.
    // The Cyrillic row needs the text read as characters and not as single bytes.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"camelCase", "camel Case"},
        {"HTMLParser", "HTML Parser"},
        {"MyHTMLParser", "My HTML Parser"},
        {"Level2Up", "Level 2 Up"},
        {"already split", "already  split"},  // a blank is not a lower-case letter either
        {"", ""},
        {"ABC", "ABC"},
        {"ДомИз", "Дом Из"},
    };
    for (const Case& c : cases) EXPECT_EQ(CommonHelper::SplitCamelCase(c.in), c.out) << c.in;
}

TEST(CommonHelper, BuildingTitleIsTheNameAndTheLevelCountedFromOne) {
    // std::less<> lets find take the string_view directly, without building a std::string for each
    // lookup.
    std::map<std::string, std::string, std::less<>> texts{{"text-id-building-tent", "Medical tent"},
                                                          {"text-id-building-level-title", "Level {0}"}};
    // Captures the map by reference, so the texts changed further down are seen by the same
    // lookup.
    auto lookup = [&](std::string_view id) {
        auto it = texts.find(id);
        return it == texts.end() ? std::string("<not defined>") : it->second;
    };
    // Levels are stored from 0 and shown from 1: 0 becomes Level 1 and 14 becomes Level 15.
    EXPECT_EQ(CommonHelper::GetBuildingNameAndLevel("text-id-building-tent", 0, lookup), "Medical tent\n<size=80%>Level 1</size>");
    EXPECT_EQ(CommonHelper::GetBuildingNameAndLevel("text-id-building-tent", 14, lookup), "Medical tent\n<size=80%>Level 15</size>");
    // Braces in a name are text, not a format; a broken translation is shown as written.
    texts["text-id-odd"] = "Hut {1}";
    // Three zeros ask for three digits, so level 4 is counted as 5 and shown as 005. The brace
    // that is never closed comes through unchanged.
    texts["text-id-building-level-title"] = "Lv {0:000} {";
    EXPECT_EQ(CommonHelper::GetBuildingNameAndLevel("text-id-odd", 4, lookup), "Hut {1}\n<size=80%>Lv 005 {</size>");
}

TEST(CommonHelper, BuildingTitleReadsTheSceneLocalisation) {
    TestWorld world;
    engine::ScopedAssetRoot root(BRAMBLEHOLT_ASSETS_DIR);
    engine::Application::SetSystemLanguage(engine::SystemLanguage::English);
    // Created inactive so that the language data and the detection mode are in place before
    // SetActive(true) starts the component.
    auto& object = world.scene().CreateGameObject("LocalizationManager", nullptr, nullptr, false);
    auto* texts = object.AddComponent<game::LocalizationManager>();
    texts->languagesData = engine::TextAssetRef("Localization/Localization");
    texts->autoDetectMode = game::LocalizationManager::AutoDetectMode::None;
    object.SetActive(true);
    // The level text itself is used as the name here. Its {0} has to survive in the first line and
    // be filled in only in the second, where 2 gives Level 3.
    EXPECT_EQ(CommonHelper::GetBuildingNameAndLevel("text-id-building-level-title", 2),
              "Level {0}\n<size=80%>Level 3</size>");
    engine::Assets::ClearCache();
}

TEST(CommonHelper, AddressesAndFiles) {
    TestWorld world;
    auto& bundles = engine::AssetBundles::Current();
    bundles.SetBaseUrl("https://assets.example");
    EXPECT_EQ(game::Constants::ASSET_BUNDLE_STORAGE_SERVER_URL(), "https://assets.example/brambleholt/ServerData");
    // The address the bundle loader fetches, whatever the platform and version.
    EXPECT_EQ(CommonHelper::GetAssetBundleFullPath("Battle"), bundles.BundleUrl("Battle"));
    EXPECT_EQ(CommonHelper::GetAssetBundleFullPath("Battle"),
              "https://assets.example/brambleholt/ServerData/" + engine::Application::platform() + "/" +
                  engine::Application::version() + "/Battle");

    const std::string data = engine::Application::persistentDataPath();
    EXPECT_EQ(CommonHelper::GetSavePath(""), data + "/user-profile.txt");
    // The suffix goes between the name and the extension, and an empty one gives the plain file
    // name.
    EXPECT_EQ(CommonHelper::GetSavePath("_debug"), data + "/user-profile_debug.txt");
    // The folder paths end in a slash, so a file name can be added to them directly.
    EXPECT_EQ(game::Constants::GetSaveProfilesFolder(), data + "/saves/");
    EXPECT_EQ(game::Constants::GetPathCachedIcons(), data + "/icons/");
    EXPECT_EQ(game::Constants::INFO_POPUP, "UI/Popups/InfoPopup");
}

// --- scene object ids -------------------------------------------------------------------------------

TEST(CommonHelper, SceneObjectIdIsTheDigestOfPathAndSiblingIndex) {
    TestWorld world;
    auto& camp = world.Create("Camp");
    auto& first = world.Create("Tree", &camp);
    auto& second = world.Create("Tree", &camp);
    auto& other = world.Create("Other");

    // The index follows the path with no separator. It is the only thing that tells the two trees
    // apart, as both have the path Camp/Tree.
    EXPECT_EQ(CommonHelper::GetSceneObjectId(first.transform()), engine::Md5Hex("Camp/Tree0"));
    EXPECT_EQ(CommonHelper::GetSceneObjectId(second.transform()), engine::Md5Hex("Camp/Tree1"));
    EXPECT_EQ(CommonHelper::GetSceneObjectId(camp.transform()), engine::Md5Hex("Camp0"));
    const std::string before = CommonHelper::GetSceneObjectId(second.transform());
    // Moving the object changes both parts: the path becomes Other/Tree, and the index drops from
    // 1 to 0 as it is the only child there.
    second.SetParent(&other);
    EXPECT_NE(CommonHelper::GetSceneObjectId(second.transform()), before);
    EXPECT_EQ(CommonHelper::GetSceneObjectId(second.transform()), engine::Md5Hex("Other/Tree0"));
}

// Every object of the shipped Main scene right after it loads, as path -> id.
std::map<std::string, std::string> MainSceneIds() {
    // Each call gets a fresh world, so the second set of ids owes nothing to the first load.
    TestWorld world;
    engine::ScopedAssetRoot root(BRAMBLEHOLT_ASSETS_DIR);
    // EXPECT and not ASSERT, because a failing ASSERT returns without a value and cannot be used
    // in a function that returns one.
    EXPECT_TRUE(engine::SceneLoader::LoadScene(world.engine(), "Main"));
    std::map<std::string, std::string> ids;
    world.scene().ForEachObject([&](engine::GameObject& o) {
        // The sibling index is part of the key, otherwise children of one parent with the same
        // name would overwrite each other in the map.
        std::string path = o.GetPath() + "#" + std::to_string(o.transform().GetSiblingIndex());
        ids[path] = CommonHelper::GetSceneObjectId(o.transform());
    });
    // Dropping the cache makes the next call read the scene from the assets again.
    engine::Assets::ClearCache();
    return ids;
}

TEST(CommonHelper, MainSceneIdsAreTheSameOnEveryLoadAndPinned) {
    const auto first = MainSceneIds();
    const auto second = MainSceneIds();
    EXPECT_EQ(first, second);
    // Saved profiles keep ids made from these objects: a scene change that alters one of them
    // orphans what players saved, so it must be deliberate (and migrated), never by accident.
    const std::map<std::string, std::string> pinned{
#include "MainSceneIds.inc"
    };
    // Only the pinned objects are looked up, so objects may be added to the scene as long as these
    // keep their ids.
    for (const auto& [path, id] : pinned) {
        auto it = first.find(path);
        ASSERT_NE(it, first.end()) << path << " is gone from the Main scene";
        EXPECT_EQ(it->second, id) << path << ": its saved id changes (see MainSceneIds.inc)";
    }
}

// --- world and screen -------------------------------------------------------------------------------

// A camera 10 units above a 10 x 10 ground, looking down, with a character box on the ground.
struct GroundScene {
    // Members are initialised in the order they are declared, so the world stands before the two
    // layers are added and the constructor body uses them.
    TestWorld world;
    int ground = engine::LayerMask::AddLayer(game::Constants::GROUND_LAYER_NAME);
    int character = engine::LayerMask::AddLayer(game::Constants::LAYER_MASK_NAME_CHARACTER);
    GroundScene() {
        engine::Screen::SetSize(800, 600);
        auto& cam = world.Create("Main Camera");
        cam.SetTag(engine::Camera::kMainCameraTag);
        cam.transform().SetPosition({0.f, 10.f, 0.f});
        cam.transform().SetEulerAngles({90.f, 0.f, 0.f});
        cam.AddComponent<engine::Camera>();
        auto& floor = world.Create("Ground");
        floor.SetLayer(ground);
        // One unit high and centred at y = 0, so the surface that rays hit is at y = 0.5.
        floor.AddComponent<engine::BoxCollider>()->SetSize({10.f, 1.f, 10.f});
        auto& body = world.Create("Character");
        body.SetLayer(character);
        body.transform().SetPosition({0.f, 1.f, 0.f});
        // Two units high around y = 1, so the box spans 0 to 2 and its top is what a ray from
        // above meets.
        body.AddComponent<engine::BoxCollider>()->SetSize({1.f, 2.f, 1.f});
        world.Step();
    }
    // The event is only queued here; the frame that follows lets the input system take it in, and
    // without it the old pointer position would still be read.
    void PointAt(engine::Vector2 screen) {
        world.engine().GetSystem<engine::InputSystem>().Inject(engine::InputEvent::PointerMove(0, screen));
        world.Step();
    }
};

TEST(CommonHelper, WorldPointsUnderThePointerHonourTheLayerMask) {
    GroundScene s;
    const int groundMask = 1 << s.ground, characterMask = 1 << s.character;
    // The character stands in the middle of the screen: ground rays pass through it.
    EXPECT_EQ(CommonHelper::GetScreenCenterWorldPosition(groundMask), Vector3(0.f, 0.5f, 0.f));
    EXPECT_EQ(CommonHelper::GetScreenCenterWorldPosition(characterMask), Vector3(0.f, 2.f, 0.f));
    // An empty mask can hit nothing, and a miss is reported as the zero vector.
    EXPECT_EQ(CommonHelper::GetScreenCenterWorldPosition(0), Vector3::zero());

    // The centre of the 800 x 600 screen is (400, 300), so this is 100 pixels to its right.
    s.PointAt({400.f + 100.f, 300.f});
    Vector3 p = CommonHelper::GetMouseWorldPosition(groundMask);
    EXPECT_NEAR(p.y, 0.5f, 1e-4f);
    EXPECT_GT(p.x, 0.5f);
    // The box reaches only to x = 0.5, so this ray passes beside it.
    EXPECT_EQ(CommonHelper::GetMouseWorldPosition(characterMask), Vector3::zero());
    // Beyond the ground's edge there is nothing to hit.
    s.PointAt({2.f, 2.f});
    EXPECT_EQ(CommonHelper::GetMouseWorldPosition(groundMask | characterMask), Vector3::zero());
}

TEST(CommonHelper, StretchUiSpansTwoWorldPointsOnTheScreen) {
    GroundScene s;
    auto& canvasObject = engine::CreateUIObject(s.world.scene(), "Canvas");
    auto* canvas = canvasObject.AddComponent<engine::Canvas>();
    auto& bar = engine::CreateUIObject(s.world.scene(), "Bar", &canvasObject);
    auto* rect = static_cast<engine::RectTransform*>(&bar.transform());
    rect->SetSizeDelta({30.f, 10.f});
    auto* camera = engine::Camera::main();
    const Vector3 from{0.f, 0.f, 0.f}, to{1.f, 0.f, 2.f};
    // The second point takes x from the first, so the sideways unit between the two does not count
    // towards the expected length.
    const float pixels = Vector3::Distance(camera->WorldToScreenPoint(from),
                                           camera->WorldToScreenPoint({from.x, to.y, to.z}));
    CommonHelper::StretchUI(*rect, from, to, true);
    // The length is measured in screen pixels and the rectangle in canvas units, hence the
    // division by the scale factor.
    EXPECT_NEAR(rect->rect().height, pixels / canvas->scaleFactor(), 1e-3f);
    EXPECT_FLOAT_EQ(rect->rect().width, 30.f);
}

TEST(CameraExtensions, OrthographicViewBounds) {
    TestWorld world;
    engine::Screen::SetSize(1920, 1080);
    auto& object = world.Create("Camera");
    object.transform().SetPosition({3.f, 4.f, -10.f});
    auto* camera = object.AddComponent<engine::Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5.f);
    // The orthographic size is half the height, and the width follows from the aspect ratio: 5 *
    // 1920 / 1080 is about 8.89.
    const float halfWidth = 5.f * 1920.f / 1080.f;
    EXPECT_EQ(game::CameraExtensions::Extents(*camera), engine::Vector2(halfWidth, 5.f));
    EXPECT_EQ(game::CameraExtensions::BoundsMin(*camera), engine::Vector2(3.f - halfWidth, -1.f));
    EXPECT_EQ(game::CameraExtensions::BoundsMax(*camera), engine::Vector2(3.f + halfWidth, 9.f));
    engine::Bounds bounds = game::CameraExtensions::OrthographicBounds(*camera);
    EXPECT_EQ(bounds.center, Vector3(3.f, 4.f, -10.f));
    EXPECT_EQ(bounds.size(), Vector3(2.f * halfWidth, 10.f, 0.f));

    camera->SetOrthographic(false);
    // The error has to be announced before the call that logs it; the call then falls back to a
    // zero extent.
    LogCapture::ExpectError("Camera is not orthographic!");
    EXPECT_EQ(game::CameraExtensions::Extents(*camera), engine::Vector2::zero());
}

TEST(CommonHelper, SpriteToTextureCopiesTheSpriteRectangle) {
    auto texture = std::make_shared<engine::Texture2D>(4, 2);
    // The upper row gets red values 0, 60, 120 and 180, so each copied pixel tells which column it
    // came from.
    for (int x = 0; x < 4; ++x) texture->SetPixel(x, 1, engine::Color::FromBytes(uint8_t(60 * x), 0, 0, 255));
    // Fractions are cut off, not rounded: 1.9 starts at column 1 and 2.5 is two pixels wide, which
    // gives the values 60 and 120.
    auto sprite = engine::Sprite::Create(texture, engine::Rect(1.9f, 1.f, 2.5f, 1.f), {0.5f, 0.5f});
    sprite->name = "bar";
    auto copy = CommonHelper::SpriteToTexture(*sprite);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->width(), 2);
    EXPECT_EQ(copy->height(), 1);
    EXPECT_EQ(copy->GetPixel32(0, 0).r, 60);
    EXPECT_EQ(copy->GetPixel32(1, 0).r, 120);

    // Starting at column 3 with a width of 2 would reach column 5 of a texture only 4 wide.
    sprite->rect = engine::Rect(3.f, 0.f, 2.f, 2.f);
    LogCapture::ExpectError("outside");
    EXPECT_EQ(CommonHelper::SpriteToTexture(*sprite), nullptr);
}

TEST(PhysicsHelper, DentMovesOnlyTheVerticesNearThePoint) {
    TestWorld world;
    auto& object = world.Create("Rock");
    // Placed away from the origin so that the world point (10, 0, 0) has to be turned into the
    // local (0, 0, 0), where vertex 0 lies.
    object.transform().SetPosition({10.f, 0.f, 0.f});
    engine::Mesh mesh;
    // A flat square in the x-z plane facing up, four vertices, two triangles.
    mesh.vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
    mesh.triangles = {0, 1, 2, 0, 2, 3};
    game::PhysicsHelper::SetSphereDeformationForMesh(object.transform(), mesh, {10.f, 0.f, 0.f}, 0.5f);
    // Pushed 0.1 down, against the upward facing. The other corners are at least 1 unit away,
    // outside the radius of 0.5.
    EXPECT_EQ(mesh.vertices[0], Vector3(0.f, -0.1f, 0.f));
    EXPECT_EQ(mesh.vertices[2], Vector3(1.f, 0.f, 1.f));
    // No normals were set above, so these four, one for each vertex, come from the deformation
    // itself.
    ASSERT_EQ(mesh.normals.size(), 4u);
}

} // namespace
