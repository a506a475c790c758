// Taps and drags on the world, played through the input system and the UI event system onto a
// stage's input surface, as the player makes them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "LogCapture.h"
#include "TestWorld.h"
#include "core/BaseTapEventsSender.h"
#include "core/ICharacterView.h"
#include "core/IPlaceableObject.h"
#include "core/ISelectable.h"
#include "core/camera/CameraController2.h"
#include "data/camp/IBuilding.h"
#include "data/orders/IOrderTargets.h"
#include "data/records/IMapTile.h"
#include "data/records/VanData.h"
#include "data/saves/PlayerLogic.h"
#include "engine/assets/AssetRef.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/camera/Camera.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Scene.h"
#include "location/ObjectSelectorLocation.h"
#include "location/ResourceView.h"
#include "map/IMapSelectables.h"
#include "map/ObjectSelectorAdventureMap.h"

using engine::InputEvent;
using engine::Vector2;
using engine::Vector3;
using namespace game;
using testsupport::LogCapture;
using testsupport::TestWorld;

namespace {

// Counts what the selector asks of a selectable object.
struct SelectableCounts : ISelectable {
    engine::SpriteRef sprite;
    // Tell a reselection from a selection that was simply kept, which the selector's current
    // object alone cannot show.
    int selects = 0, deselects = 0;
    const engine::SpriteRef& InteractionSprite() const override { return sprite; }
    void Select() override { ++selects; }
    void Deselect() override { ++deselects; }
};

// One component that is a building, a selectable and a placeable object at once, so the selector
// can reach each of these roles from a single hit. It records its drags instead of acting on a
// placement grid.
struct BuildingDouble : engine::Component, IBuilding, SelectableCounts, IPlaceableObject {
    std::string id = "id-building-storage", popup;
    // World positions as the selector passed them, in order of arrival, which gives both the
    // number of drag calls and where each one pointed.
    std::vector<Vector3> startDrags, drags;
    const std::string& Id() const override { return id; }
    int Level() const override { return 0; }
    const game::BuildingProfile* BuildingProfile() const override { return nullptr; }
    const engine::Transform& Transform() const override { return transform(); }
    const std::string& BuildingPopupPath() const override { return popup; }
    // Without this the building would refuse to be moved, and the drag tests would have nothing to
    // drag.
    bool IsEnabledToMove() const override { return true; }
    // The ghost's other duties are the placement grid's; the selector only drags it.
    bool IsPlaced() const override { return false; }
    bool CanBePlaced() const override { return true; }
    engine::Vector3Int Size() const override { return {1, 1, 1}; }
    Vector3 GetStartPosition() const override { return transform().position(); }
    std::vector<PlaceableCell*> PlaceableCells() const override { return {}; }
    Vector3 CellSnapOffset() override { return {}; }
    engine::Event<bool>& OnBecamePlaceable() override { return placeable; }
    void Setup() override {}
    void SetupForBuildingMove(BuildingView&, engine::Color, engine::Color, engine::Color) override {}
    void SetSize(engine::Vector3Int) override {}
    void Place() override {}
    void Cancel() override {}
    engine::Event<bool> placeable;
    // Dragged, it stands where the finger is on the ground.
    void OnStartDrag(Vector3 worldPosition) override { startDrags.push_back(worldPosition); }
    void OnDrag(Vector3 worldPosition) override {
        drags.push_back(worldPosition);
        // The height is forced to 0, so the building stays on the ground plane whatever height the
        // reported point has.
        transform().SetPosition({worldPosition.x, 0.f, worldPosition.z});
    }
};

struct CharacterDouble : engine::Component, ICharacterView, SelectableCounts {
    std::string id = "id-character-hero";
    const std::string& Id() const override { return id; }
    void Setup(IPlayerData*, IGameData*, IPlayerLogic*) override {}
    void SetStatusPopup(BasePopup*) override {}
    void SetProfile(const CharacterProfile&) override {}
};

// The id starts empty and is set by the scene, because the selector has to recognise the van among
// custom objects.
struct CustomObjectDouble : engine::Component, ICustomObjectView, SelectableCounts {
    std::string id;
    const std::string& Id() const override { return id; }
    engine::Transform* ObjectTransform() const override { return &transform(); }
    engine::Transform* ContactTr() const override { return &transform(); }
    std::string ActualOrderProcessTitleTextId() const override { return ""; }
    void SetActionEffects(bool) override {}
};

// The scene part of a stage as the shipped one lays it out: a rig pitched down over the ground
// and an input surface carrying the selector and the tap relay.
std::string StagePart(const std::string& selectorClass) {
    // The ground box is 1 high and centred at -0.5, so its top lies exactly at height 0. The input
    // surface has alpha 0 and still receives the presses. The selector's mask names Default and
    // Ground but not Character, the layer of the camp's characters, so those have to be found
    // apart from buildings.
    return R"({"name": "Part", "children": [
        {"name": "Rig", "transform": {"rotation": [46, 0, 0]},
         "components": {"CameraController2": {"myCamera": "#cam", "_groundLayer": {"names": ["Ground"]},
                                              "minMaxZoom": [20, 60]}},
         "children": [{"name": "Camera", "id": "cam", "tag": "MainCamera", "transform": {"position": [0, 0, -20]},
                       "components": {"Camera": {}}}]},
        {"name": "WorldInput", "rect": {}, "components": {"Canvas": {"sortingOrder": -100}, "GraphicRaycaster": {}},
         "children": [{"name": "Selector", "rect": {"anchors": "stretch"},
                       "components": {"CanvasGroup": {"alpha": 0}, "Image": {},
                                      ")" + selectorClass + R"(": {"_groundLayerMask": {"names": ["Ground"]},
                                                            "_selectorLayerMask": {"names": ["Default", "Ground"]}},
                                      "BaseTapEventsSender": {}}}]},
        {"name": "Ground", "layer": "Ground", "transform": {"position": [0, -0.5, 0]},
         "components": {"BoxCollider": {"size": [200, 1, 200]}}}
    ]})";
}

// Common base of the selector tests: it builds the stage part, adds objects with colliders, and
// turns events into lines of a log. Input goes in as pointer events, so a test passes through the
// same path as a finger on the screen.
struct WorldScene {
    TestWorld world;
    // Root of the stage part. Objects added later become its children.
    engine::GameObject* part = nullptr;
    CameraController2* rig = nullptr;
    engine::Camera* camera = nullptr;
    std::vector<std::string> log;
    // Holds the subscription handles for as long as the scene lives, since the handlers write to
    // this object's members.
    std::vector<engine::Disposable> subscriptions;

    // Has to run before anything else in the scene, as it fills in part, rig and camera. The class
    // name goes into the template's text and the template argument finds the same component again,
    // so the two must match.
    template <class Selector> Selector& Build(const std::string& selectorClass) {
        auto asset = engine::TemplateAsset::Parse(StagePart(selectorClass), "Test/Part", "Part.json");
        part = engine::Instantiate(*asset);
        rig = part->GetComponentInChildren<CameraController2>();
        camera = rig->Camera();
        auto* selector = part->GetComponentInChildren<Selector>();
        // As the stage sets them up for each other when it starts.
        rig->Setup(selector);
        selector->Setup(rig);
        return *selector;
    }

    // The position is the object's foot: the collider is raised by half its height, so a box 2
    // high spans 0 to 2 above the ground. The tested component is added last, when the collider is
    // already there.
    template <class T> T& Add(const std::string& name, Vector3 at, Vector3 box, const char* layer = "Default") {
        auto& o = world.Create(name, part);
        o.SetLayer(engine::LayerMask::NameToLayer(layer));
        o.transform().SetPosition(at);
        auto* collider = o.AddComponent<engine::BoxCollider>();
        collider->SetSize(box);
        collider->SetCenter({0.f, box.y / 2.f, 0.f});
        return *o.AddComponent<T>();
    }

    // The type_identity wrapper keeps the second parameter out of template deduction. A... is
    // taken from the event alone, which lets callers pass a plain lambda that converts to
    // std::function.
    template <class... A>
    void Note(engine::Event<A...>& event, std::type_identity_t<std::function<std::string(A...)>> text) {
        subscriptions.push_back(event.Subscribe([this, text](A... a) { log.push_back(text(a...)); }));
    }

    // Valid for the camera as it stands now. After a zoom or pan the same world point has to be
    // converted again, or the tap lands elsewhere.
    Vector2 ScreenOf(Vector3 worldPoint) const {
        const Vector3 p = camera->WorldToScreenPoint(worldPoint);
        return {p.x, p.y};
    }
    engine::InputSystem& input() { return world.engine().GetSystem<engine::InputSystem>(); }

    // A press at `at`, held `holdFrames`, moved by `moveBy` and released there.
    void Gesture(Vector2 at, Vector2 moveBy = {}, int holdFrames = 1) {
        // Press, movement and release are injected in separate frames, so the time held is counted
        // in frames stepped between them.
        input().Inject(InputEvent::PointerDown(0, at));
        world.Step(holdFrames);
        // Without a movement no move event is sent at all, so a tap is a pure press and release.
        if (!(moveBy == Vector2::zero())) {
            input().Inject(InputEvent::PointerMove(0, at + moveBy));
            world.Step();
        }
        input().Inject(InputEvent::PointerUp(0, at + moveBy));
        world.Step();
    }
    void Tap(Vector3 worldPoint) { Gesture(ScreenOf(worldPoint)); }
    // Hands out the log and leaves it empty, so each case sees just the events it caused.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};

// The selector's events pass interface pointers, so the cast goes across to the component behind
// them. A null pointer gives a null result, which comes back as "null".
template <class T> std::string NameOf(T* component) {
    auto* c = dynamic_cast<engine::Component*>(component);
    return c ? c->gameObject().GetName() : std::string("null");
}

// The camp: a storage, a shed with a character standing inside it, a character in the open, a
// fallen branch and the van, around an empty bit of ground.
struct CampScene : WorldScene {
    ObjectSelectorLocation* selector = nullptr;
    PlayerLogic* playerLogic = nullptr;
    BuildingDouble* storage = nullptr;
    BuildingDouble* shed = nullptr;
    CharacterDouble* hero = nullptr;
    CharacterDouble* hidden = nullptr;
    ResourceView* branch = nullptr;
    CustomObjectDouble* van = nullptr;
    // The camp's selector declares an event with the same name as one in its base. The two are
    // separate objects, so each gets a counter of its own.
    int baseDeselectedSelection = 0, ownDeselectedSelection = 0;
    // Initialised before the constructor's body runs, which loads the branch template from this
    // root.
    engine::ScopedAssetRoot assets{BRAMBLEHOLT_ASSETS_DIR};

    CampScene() {
        // Comes first, because Add places its objects under the part that Build creates.
        selector = &Build<ObjectSelectorLocation>("ObjectSelectorLocation");
        playerLogic = &world.CreateWith<PlayerLogic>("PlayerDataAndLogic");
        // The selector needs the player's data to know whether the van has been repaired, which
        // decides which of its two events a tap raises.
        selector->SetPlayerData(playerLogic);
        storage = &Add<BuildingDouble>("Storage", {0.f, 0.f, 0.f}, {2.f, 2.f, 2.f});
        shed = &Add<BuildingDouble>("Shed", {-5.f, 0.f, 0.f}, {2.f, 2.f, 2.f});
        hero = &Add<CharacterDouble>("Hero", {4.f, 0.f, -2.f}, {0.6f, 1.8f, 0.6f}, "Character");
        // Stands at the same spot as the shed and is narrower and lower than it, so a ray from the
        // camera meets the shed's collider first.
        hidden = &Add<CharacterDouble>("Hidden", {-5.f, 0.f, 0.f}, {0.6f, 1.8f, 0.6f}, "Character");
        van = &Add<CustomObjectDouble>("Van", {4.f, 0.f, 3.f}, {3.f, 1.5f, 1.5f});
        van->id = "id-custom-object-van";
        auto branchTemplate = engine::Assets::LoadTemplate("Location/Resources/Branch");
        // A real shipped resource rather than a double, so its own colliders and components take
        // part in the tap.
        branch = engine::Instantiate(*branchTemplate, engine::Placement{part})->GetComponent<ResourceView>();
        branch->transform().SetPosition({-3.f, 0.f, 4.f});

        Note(selector->OnCharacterSelected, [](ICharacterView* c) { return "character " + NameOf(c); });
        Note(selector->OnResourceSelected, [](ResourceView* r) { return "resource " + NameOf(r); });
        Note(selector->OnBuildingSelected, [](IBuilding* b) { return "building " + NameOf(b); });
        Note(selector->OnCustomObjectSelected,
                                 [](ICustomObjectView* o) { return "custom object " + NameOf(o); });
        Note(selector->OnRepairedVanObjectSelected,
                                 [](ICustomObjectView* o) { return "repaired van " + NameOf(o); });
        Note(selector->OnDeselectedAll, [] { return std::string("deselected all"); });
        // The qualified name reaches the base's event of the same name. If it were raised, an
        // additional line would appear in the log and break the cases that compare it whole.
        Note(selector->ObjectSelectorBase::OnDeselectedAll, [] { return std::string("base deselected all"); });
        subscriptions.push_back(selector->ObjectSelectorBase::OnDeselectedSelection.Subscribe([this] { ++baseDeselectedSelection; }));
        subscriptions.push_back(selector->OnDeselectedSelection.Subscribe([this] { ++ownDeselectedSelection; }));
        // Lets the new objects start up and the camera settle into place before the first tap is
        // converted to the screen.
        world.Step();
    }
    ~CampScene() { engine::Assets::ClearCache(); }

    std::string Selected() const { return NameOf(selector->SelectedObject()); }
    // A point the given height above the object's foot, used to aim a tap at its body and not at
    // the ground beneath it.
    static Vector3 Top(engine::Component& c, float height) { return c.transform().position() + Vector3{0.f, height, 0.f}; }
};

} // namespace

// The rows share one scene and build on each other: the selection left by one is the starting
// point of the next. The two presses that are no taps therefore expect "Van", the object chosen
// before them.
TEST(ObjectSelectorLocation, EachTapRaisesTheEventOfWhatItHitOnceAndSelectsIt) {
    CampScene s;
    // Between the objects, with no selectable on it, so the ray reaches only the ground.
    const Vector3 emptyGround{0.f, 0.f, -3.f};
    struct Case {
        const char* name;
        std::function<void(CampScene&)> play;
        std::vector<std::string> events;
        std::string selected;
    } cases[] = {
        {"a building", [](CampScene& c) { c.Tap(CampScene::Top(*c.storage, 1.f)); }, {"building Storage"}, "Storage"},
        {"a resource", [](CampScene& c) { c.Tap(CampScene::Top(*c.branch, 0.1f)); }, {"resource Branch"}, "Branch"},
        {"a character", [](CampScene& c) { c.Tap(CampScene::Top(*c.hero, 1.f)); }, {"character Hero"}, "Hero"},
        {"a character wins over the building it stands in",
         [](CampScene& c) { c.Tap(CampScene::Top(*c.shed, 1.f)); }, {"character Hidden"}, "Hidden"},
        {"the van before it is repaired", [](CampScene& c) { c.Tap(CampScene::Top(*c.van, 0.75f)); },
         {"custom object Van"}, "Van"},
        {"the van once it is repaired",
         [](CampScene& c) {
             // The repair lasts for the rest of the rows. The same tap on the same object now
             // raises the other event.
             c.playerLogic->VanData().RepairVanNow();
             c.Tap(CampScene::Top(*c.van, 0.75f));
         },
         {"repaired van Van"}, "Van"},
        {"a press moved 11 pixels is a drag, not a tap",
         [](CampScene& c) { c.Gesture(c.ScreenOf(CampScene::Top(*c.storage, 1.f)), {11.f, 0.f}); }, {}, "Van"},
        {"a press held 0.42 s is no tap",
         [](CampScene& c) { c.Gesture(c.ScreenOf(CampScene::Top(*c.storage, 1.f)), {}, 27); }, {}, "Van"},
        {"a press moved 10 pixels is still a tap",
         [](CampScene& c) { c.Gesture(c.ScreenOf(CampScene::Top(*c.storage, 1.f)), {6.f, 8.f}); },
         {"building Storage"}, "Storage"},
        {"the empty ground drops the selection",
         [emptyGround](CampScene& c) { c.Tap(emptyGround); }, {"deselected all"}, "null"},
        {"the empty ground again", [emptyGround](CampScene& c) { c.Tap(emptyGround); }, {"deselected all"}, "null"},
    };
    // The limit for a tap is the straight distance moved: 6 across and 8 up is the root of 36 +
    // 64, so 10 pixels, and still counts, while 11 across does not.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.play(s);
        EXPECT_EQ(s.Take(), c.events);
        EXPECT_EQ(s.Selected(), c.selected);
        s.world.Step(120);  // a press that moved panned the camera a little: let it come to rest
    }
    // Each object was selected as often as it was picked, and let go when the next tap came.
    EXPECT_EQ(s.storage->selects, 2);
    EXPECT_EQ(s.storage->deselects, 2);
    // The repaired van was tapped while already selected. That tap deselected and selected it
    // again, and the later tap on the storage made the second deselection.
    EXPECT_EQ(s.van->selects, 2);
    EXPECT_EQ(s.van->deselects, 2);
    EXPECT_EQ(s.hidden->selects, 1);
    // The character inside took the tap, so the shed was not selected even in passing.
    EXPECT_EQ(s.shed->selects, 0);
    // Every tap that hit something dropped the selection through the base's event; the camp's own
    // event of that name stays silent.
    EXPECT_EQ(s.baseDeselectedSelection, 9);
    EXPECT_EQ(s.ownDeselectedSelection, 0);
}

// Seen from far out, objects are small under a finger, so the selector widens its search. The same
// world point is tapped at three zooms, and only the widest search reaches the hero beside it.
TEST(ObjectSelectorLocation, FarOutATapCastsASphereThatGrowsWithTheZoom) {
    CampScene s;
    // Beside the hero, 0.6 units clear of its side.
    const Vector3 beside = CampScene::Top(*s.hero, 0.9f) + Vector3{0.9f, 0.f, 0.f};
    struct Case {
        const char* name;
        // The zoom runs from 20 to 60, a range of 40. A fifth of it is 8, which puts the switch
        // from ray to sphere at 28; 27.5 is still a ray.
        float zoom;
        std::vector<std::string> events;
    } cases[] = {
        {"closest: a thin ray passes it by", 20.f, {"deselected all"}},
        {"just below a fifth of the range: still a ray", 27.5f, {"deselected all"}},
        {"farthest: a sphere of the full radius takes it", 60.f, {"character Hero"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both zoom values are set, and a frame is stepped, so that the camera has reached its
        // distance before the tap's screen position is worked out from it.
        s.rig->SetCurrentZoom(c.zoom, true);
        s.rig->SetCurrentZoomAlt(c.zoom);
        s.world.Step();
        s.Tap(beside);
        EXPECT_EQ(s.Take(), c.events);
    }
}

// The selection may outlive its object. Once that is destroyed, the selector has to report nothing
// selected, and the next tap must not call into what is gone.
TEST(ObjectSelectorLocation, ASelectedObjectThatIsGoneIsDroppedWithoutACall) {
    CampScene s;
    s.Tap(CampScene::Top(*s.branch, 0.1f));
    ASSERT_EQ(s.Selected(), "Branch");
    s.world.scene().Destroy(s.branch->gameObject());
    s.world.Step();
    EXPECT_EQ(s.selector->SelectedObject(), nullptr);
    s.Tap({0.f, 0.f, -3.f});
    EXPECT_EQ(s.Take(), (std::vector<std::string>{"resource Branch", "deselected all"}));
    // One for the tap that picked the branch and one for the tap on the ground, which raises the
    // event although the selected object no longer exists.
    EXPECT_EQ(s.baseDeselectedSelection, 2);
}

// Turning selection off freezes it and does not clear it. Taps on another object and on the ground
// raise no event, and the storage stays selected.
TEST(ObjectSelectorLocation, WithSelectionOffTapsChangeNothing) {
    CampScene s;
    s.Tap(CampScene::Top(*s.storage, 1.f));
    s.selector->CanSelect = false;
    s.Tap(CampScene::Top(*s.hero, 1.f));
    s.Tap({0.f, 0.f, -3.f});
    EXPECT_EQ(s.Take(), (std::vector<std::string>{"building Storage"}));
    EXPECT_EQ(s.Selected(), "Storage");
}

// --- building drags -------------------------------------------------------------------------------

namespace {

// Adds single pointer events and the camera lock to the camp, because a drag needs control over
// each frame and each finger.
struct DragScene : CampScene {
    // Receives true when a drag takes hold of a building and false when the camera is given back,
    // so a complete drag reads true, false.
    std::vector<bool> locks;
    DragScene() {
        subscriptions.push_back(selector->OnLockMovingCamera.Subscribe([this](bool lock) { locks.push_back(lock); }));
    }
    // These three only queue an event; it takes effect at the next world step. The id tells the
    // fingers apart.
    void Down(Vector2 p, int id = 0) { input().Inject(InputEvent::PointerDown(id, p)); }
    void Move(Vector2 p, int id = 0) { input().Inject(InputEvent::PointerMove(id, p)); }
    void Up(Vector2 p, int id = 0) { input().Inject(InputEvent::PointerUp(id, p)); }
    // Presses the storage, drags it along `path` one frame a point and lets it go at the end.
    void DragStorage(const std::vector<Vector2>& path) {
        // The screen point is worked out at the moment of the press, so the storage is hit
        // wherever it stands by then.
        Down(ScreenOf(Top(*storage, 1.f)));
        world.Step();
        // One move and one frame per point, so the building gets as many drag calls as the path
        // has points.
        for (Vector2 p : path) {
            Move(p);
            world.Step();
        }
        // Released where the last move ended, so letting go adds no movement. The path must not be
        // empty.
        Up(path.back());
        world.Step();
    }
};

} // namespace

// Three things have to hold together: the building follows the ground point under the finger, the
// camera's pan is locked meanwhile, and it works again afterwards.
TEST(ObjectSelectorBase, ABuildingFollowsTheFingerOverTheGroundWhileThePanIsLocked) {
    DragScene s;
    const Vector2 from = s.ScreenOf(CampScene::Top(*s.storage, 1.f));
    const Vector3 rigBefore = s.rig->TargetPosition();
    const Vector2 to = from + Vector2{-120.f, -60.f};
    s.DragStorage({from + Vector2{-40.f, -20.f}, from + Vector2{-80.f, -40.f}, to});

    ASSERT_EQ(s.storage->startDrags.size(), 1u);
    // The storage is 2 deep around z = 0, so the face turned to the camera lies at z = -1, and the
    // press met it there.
    EXPECT_NEAR(s.storage->startDrags[0].z, -1.f, 1e-3f) << "the press met the building's front, not the ground";
    ASSERT_EQ(s.storage->drags.size(), 3u);
    // The building stands on the ground point under the finger's last position.
    engine::RaycastHit ground;
    // Only the Ground layer is searched, since the building itself now stands under this point and
    // would be hit first.
    ASSERT_TRUE(engine::Physics::Raycast(s.camera->ScreenPointToRay({to.x, to.y, 0.f}), ground, 1000.f,
                                         engine::LayerMask::GetMask({"Ground"})));
    EXPECT_NEAR(s.storage->transform().position().x, ground.point.x, 1e-3f);
    EXPECT_NEAR(s.storage->transform().position().z, ground.point.z, 1e-3f);
    EXPECT_EQ(s.locks, (std::vector<bool>{true, false}));
    EXPECT_EQ(s.rig->TargetPosition(), rigBefore) << "the camera did not pan while the building moved";
    EXPECT_EQ(s.Take(), (std::vector<std::string>{})) << "a drag is no tap";

    // The mouse that hovers on after the release leaves the camera where it is...
    s.Move(to + Vector2{200.f, 100.f});
    s.world.Step();
    EXPECT_EQ(s.rig->TargetPosition(), rigBefore);
    // ...and a drag on the ground pans it again.
    const Vector2 ground2 = s.ScreenOf({0.f, 0.f, -3.f});
    s.Down(ground2);
    s.world.Step();
    s.Move(ground2 + Vector2{100.f, 0.f});
    s.world.Step();
    s.Up(ground2 + Vector2{100.f, 0.f});
    s.world.Step();
    // Dragging the finger to the right moves the rig to the left, as if the ground were pulled
    // along. This distance is checked loosely, as only the return of the pan matters here.
    EXPECT_LT(s.rig->TargetPosition().x, rigBefore.x - 1.f);
    EXPECT_EQ(s.storage->drags.size(), 3u);
}

TEST(ObjectSelectorBase, ABuildingDraggedIntoAScreenEdgeScrollsTheCamera) {
    DragScene s;
    // The left margin is an eighth of the screen (160 of 1280 pixels): 40 pixels from the edge
    // the finger is 120 into it, 1.2 units to negative x; the bottom margin is a tenth (72 of
    // 720): 36 pixels up, 0.36 units to negative z. Inside the margins the camera stays.
    const Vector3 before = s.rig->transform().position();
    // The first point lies in the middle, outside the margins, and adds nothing to the camera's
    // movement. The second is inside two margins at once, so the whole shift comes from that one
    // frame.
    s.DragStorage({{600.f, 300.f}, {40.f, 36.f}});
    const Vector3 after = s.rig->TargetPosition();
    EXPECT_NEAR(after.x - before.x, -1.2f, 1e-3f);
    EXPECT_NEAR(after.z - before.z, -0.36f, 1e-3f);
    EXPECT_EQ(s.storage->drags.size(), 2u);
    // Top right: 130 pixels into the right margin (width / 8), 160 into the top one (height / 4).
    EXPECT_EQ(s.selector->GetCameraEdgeMovement({1250.f, 700.f}), (Vector3{1.3f, 0.f, 1.6f}));
    EXPECT_EQ(s.selector->GetCameraEdgeMovement({640.f, 360.f}), Vector3::zero());
}

// Each row has its own scene and checks the lock events as the trace of a drag: an empty list
// means that none began, and a true has to be followed by its false.
TEST(ObjectSelectorBase, WhatStartsAndEndsABuildingDrag) {
    struct Case {
        const char* name;
        std::function<void(DragScene&)> play;
        std::vector<bool> locks;
    } cases[] = {
        {"with selection off the building is dragged all the same",
         [](DragScene& s) {
             // The switch governs taps only; grabbing a building does not depend on it.
             s.selector->CanSelect = false;
             s.DragStorage({s.ScreenOf(CampScene::Top(*s.storage, 1.f)) + Vector2{50.f, 0.f}});
             EXPECT_EQ(s.storage->startDrags.size(), 1u);
             EXPECT_EQ(s.storage->drags.size(), 1u);
         },
         {true, false}},
        {"two fingers that land on it at once pinch; they grab nothing",
         [](DragScene& s) {
             const Vector2 p = s.ScreenOf(CampScene::Top(*s.storage, 1.f));
             s.Down(p, 1);
             // Pressed in the same frame as the first finger, with no step in between. That is
             // what makes it a pinch from the start and keeps the first finger from grabbing the
             // storage.
             s.Down(p + Vector2{20.f, 0.f}, 2);
             s.world.Step();
             s.Move(p + Vector2{-30.f, 0.f}, 1);
             s.Move(p + Vector2{50.f, 0.f}, 2);
             s.world.Step();
             s.Up(p + Vector2{-30.f, 0.f}, 1);
             s.Up(p + Vector2{50.f, 0.f}, 2);
             s.world.Step();
             EXPECT_TRUE(s.storage->startDrags.empty());
             EXPECT_TRUE(s.storage->drags.empty());
         },
         {}},
        {"a second finger neither takes the building over nor lets it go",
         [](DragScene& s) {
             const Vector2 p = s.ScreenOf(CampScene::Top(*s.storage, 1.f));
             s.Down(p);
             s.world.Step();
             // Lands a frame after the first finger, which by then holds the building, so this is
             // not taken for a pinch.
             s.Down(p + Vector2{300.f, 0.f}, 1);
             s.world.Step();
             s.Move(p + Vector2{300.f, 80.f}, 1);
             s.world.Step();
             s.Up(p + Vector2{300.f, 80.f}, 1);
             s.world.Step();
             EXPECT_TRUE(s.storage->drags.empty());
             // Checked before the first finger lifts: neither the movement nor the release of the
             // second one has ended the drag.
             EXPECT_EQ(s.locks, (std::vector<bool>{true}));
             s.Up(p);
             s.world.Step();
         },
         {true, false}},
        {"a building taken away mid-drag still gives the camera back",
         [](DragScene& s) {
             const Vector2 p = s.ScreenOf(CampScene::Top(*s.storage, 1.f));
             s.Down(p);
             s.world.Step();
             // Destroyed between press and movement, so the rest of the drag runs without a
             // building. The lock must be released all the same, or the camera could not be moved
             // any more.
             s.world.scene().Destroy(s.storage->gameObject());
             s.world.Step();
             s.Move(p + Vector2{60.f, 0.f});
             s.world.Step();
             s.Up(p + Vector2{60.f, 0.f});
             s.world.Step();
             EXPECT_TRUE(s.rig->CanMove);
         },
         {true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed because the rows leave lasting changes, such as selection switched off or the
        // storage destroyed.
        DragScene s;
        c.play(s);
        EXPECT_EQ(s.locks, c.locks);
    }
}

// --- the adventure map ----------------------------------------------------------------------------

namespace {

struct MapPlayerDouble : engine::Component, IAdventureMapPlayer, SelectableCounts {};
// The plain answers satisfy the interface. The selector is tested for finding the tile, not for
// reading its data.
struct MapTileDouble : engine::Component, IMapTile, SelectableCounts {
    engine::Vector2Int MyIntPos() const override { return {}; }
    LocationResourceType LocResType() const override { return LocationResourceType::Neutral; }
    TileTier Tier() const override { return TileTier::Tier1; }
    int CustomLocationIndex() const override { return -1; }
};
struct PointDouble : engine::Component, IMapPointOfInterest, SelectableCounts {};
struct TriggerDouble : engine::Component, IMapPoiTrigger, SelectableCounts {};
struct CastleDouble : engine::Component, IAdventureMapCastle, SelectableCounts {};

} // namespace

// The map's selector treats its kinds of object differently: the castle is only clicked, an area
// around a point counts as ground but is selected, and the van keeps its selection marks. The rows
// share one scene, so what each expects to be selected follows from the one before.
TEST(ObjectSelectorAdventureMap, TapsPickTheVanTilesAndPointsAndTheVanStaysMarked) {
    WorldScene s;
    auto& selector = s.Build<ObjectSelectorAdventureMap>("ObjectSelectorAdventureMap");
    auto& van = s.Add<MapPlayerDouble>("Van", {3.f, 0.f, 0.f}, {1.f, 1.f, 1.f});
    auto& tile = s.Add<MapTileDouble>("Tile", {-3.f, 0.f, 0.f}, {2.f, 0.2f, 2.f});
    // Has a collider but no selectable component of its own, so a hit on it has to be traced up to
    // its parent, the tile.
    auto& tileRock = s.world.Create("Rock", &tile.gameObject());  // a child of the tile
    tileRock.transform().SetLocalPosition({0.f, 0.2f, 0.f});
    // Half a unit high and centred 0.2 above the tile's foot, so its top is at 0.45, the height
    // the tile's tap aims at.
    tileRock.AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    auto& point = s.Add<PointDouble>("Chest", {0.f, 0.f, 3.f}, {1.f, 1.f, 1.f});
    auto& trigger = s.Add<TriggerDouble>("ChestArea", {0.f, 0.f, -3.f}, {2.f, 0.1f, 2.f});
    auto& castle = s.Add<CastleDouble>("Castle", {-4.f, 0.f, 4.f}, {2.f, 3.f, 2.f});
    s.Note(selector.OnPlayerSelected, [](IAdventureMapPlayer* p) { return "player " + NameOf(p); });
    s.Note(selector.OnTileSelected, [](IMapTile* t) { return "tile " + NameOf(t); });
    s.Note(selector.OnPointOfInterestSelected,
                                 [](IMapPointOfInterest* p) { return "point " + NameOf(p); });
    // The position passed along is dropped; the log only shows that the ground was reported.
    s.Note(selector.OnClickOnGround, [](Vector3) { return std::string("ground"); });
    s.Note(selector.OnClickCastle, [] { return std::string("castle"); });
    s.world.Step();

    struct Case {
        const char* name;
        Vector3 at;
        std::vector<std::string> events;
        std::string selected;
    } cases[] = {
        {"the van", {3.f, 1.f, 0.f}, {"player Van"}, "Van"},
        {"a tile, through what stands on it; the van is not let go", {-3.f, 0.45f, 0.f}, {"tile Tile"}, "Tile"},
        {"a point of interest", {0.f, 1.f, 3.f}, {"point Chest"}, "Chest"},
        {"the area around a point: a ground tap, and the area is selected", {0.f, 0.1f, -3.f}, {"ground"}, "ChestArea"},
        {"the castle selects nothing", {-4.f, 3.f, 4.f}, {"castle"}, "null"},
        {"the van again", {3.f, 1.f, 0.f}, {"player Van"}, "Van"},
        {"the ground keeps the van selected", {2.f, 0.f, -6.f}, {"ground"}, "Van"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.Tap(c.at);
        EXPECT_EQ(s.Take(), c.events);
        // Taps on the ground do not clear the selection here when it is the van, while in the camp
        // they drop whatever was selected.
        EXPECT_EQ(NameOf(selector.SelectedObject()), c.selected);
    }
    // The van was selected twice and replaced by the tile once, all without a call to Deselect.
    // Other objects do get that call.
    EXPECT_EQ(van.deselects, 0) << "a selected van is replaced, never deselected";
    EXPECT_EQ(tile.deselects, 1);
    EXPECT_EQ(point.deselects, 1);
    // The area was let go by the tap on the castle, which selects nothing itself and leaves the
    // selection empty.
    EXPECT_EQ(trigger.deselects, 1);
    EXPECT_EQ(castle.selects, 0);
}
