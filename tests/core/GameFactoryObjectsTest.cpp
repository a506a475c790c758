/*
 * Exercises what the factory puts into the camp: characters, buildings, status and interaction
 * bubbles, tree trunks, flying resource icons and building titles. Small test components record
 * the arguments they are given, and templates written by the fixture name those components, so
 * each object the factory makes can be inspected afterwards. The fixture's constructor registers
 * classes and writes templates, LoadCamp then loads the scene and hands the factory its roots, and
 * only after that may a test use the factory. Objects expected to be destroyed are watched through
 * engine::Ref, which turns false when its target is gone.
 */
#include <cmath>

#include "LogCapture.h"
#include "ShellTestScene.h"
#include "app/compose/GameFactory.h"
#include "characters/CraftingType.h"
#include "core/CharacterStatusType.h"
#include "core/Constants.h"
#include "core/IBuildingView.h"
#include "core/ICharacterStatusPopup.h"
#include "core/ICharacterView.h"
#include "core/popups/BasePopup.h"
#include "core/worldui/UIFollowToWorldObject.h"
#include "data/camp/IBuilding.h"
#include "data/items/BuildingProfile.h"
#include "data/items/CharacterProfile.h"
#include "data/records/CharacterData.h"
#include "engine/reflect/Fields.h"
#include "engine/render/SpriteRenderer.h"

using namespace game;
using shelltest::ShellTest;
using testsupport::LogCapture;

namespace {

const auto kHungry = CharacterStatusType::Hungry;
const auto kNoTool = CharacterStatusType::NoTool;

// Records what the factory passes in. Its id comes from the template through Reflect, or from the
// test when the view is added by hand.
class TestCharacterView : public engine::Component, public ICharacterView {
public:
    const std::string& Id() const override { return id; }
    // Copies the id only, so the view does not depend on how long the profile lives.
    void SetProfile(const CharacterProfile& profile) override { profileId = profile.Id(); }
    // Ignores the services, which is why the tests can pass null for them.
    void Setup(IPlayerData*, IGameData*, IPlayerLogic*) override { ++setups; }
    // Closes the earlier bubble before taking the new one; this is what keeps a character at one
    // bubble. The Ref reads as null once its popup is gone, so a destroyed popup is not closed
    // again.
    void SetStatusPopup(BasePopup* popup) override {
        if (BasePopup* earlier = statusPopup.Get()) earlier->OnPressedClosePopup();
        statusPopup = popup;
    }
    void Reflect(engine::Fields& f) override { f("id", id); }

    std::string id;
    std::string profileId;
    int setups = 0;
    engine::Ref<BasePopup> statusPopup;
};

// A building that can stand in the camp (the storage) and be placed by the factory.
class TestBuilding : public engine::Component, public IBuildingView, public IBuilding {
public:
    void SetBuildingProcessPopup(BasePopup* popup) override { processPopup = popup; }
    // Keeps the values for the tests to compare. It does not touch profile, so a building made by
    // the factory has none here.
    void Setup(int level, bool built, const std::string& bId) override {
        setupLevel = level;
        isBuilt = built;
        id = bId;
    }
    const std::string& Id() const override { return id; }
    int Level() const override { return setupLevel; }
    // The return type is qualified because inside the class this method's own name hides the
    // type's name. The same goes for Transform and CraftingType below.
    const game::BuildingProfile* BuildingProfile() const override { return profile; }
    const engine::Transform& Transform() const override { return transform(); }
    const std::string& BuildingPopupPath() const override { return popupPath; }
    bool IsEnabledToMove() const override { return true; }
    // What a character working here would ask; the factory never does.
    BasePopup* BuildingProcessPopup() const override { return processPopup.Get(); }
    void SetBuildingProcessVfxVisible(bool) override {}
    void SetBuildingProcessView(bool, bool) override {}
    void SetBuilt(bool built) override { isBuilt = built; }
    void Upgrade(bool) override {}
    game::CraftingType CraftingType() const override { return game::CraftingType::None; }
    void SetIsEnabledToMove(bool) override {}
    void SetCraftActionActive(ICharacterView*, bool) override {}
    IBuildingAction* BuildingCraftAction() override { return nullptr; }

    engine::Ref<BasePopup> processPopup;
    // Starts at -1 because 0 is a level the tests really pass, so a building that was never set up
    // can be told apart.
    int setupLevel = -1;
    bool isBuilt = false;
    std::string id, popupPath;
    // Not owned. Only the storage placed by hand gets one, and that profile must outlive the
    // building's use.
    const game::BuildingProfile* profile = nullptr;
};

// Keeps the arguments of its latest Setup and exposes the click event, so a test can raise a tap
// without any input.
class TestStatusPopup : public BasePopup, public ICharacterStatusPopup {
public:
    void Setup(ICharacterView* c, CharacterStatusType type, bool ignoreIcon) override {
        character = c;
        statusType = type;
        ignoreCharacterStatusIcon = ignoreIcon;
    }
    engine::Event<>& OnClicked() override { return clicked; }
    void SetCloseOnClick(bool) override {}

    // Null when the bubble hangs over a bare node instead of a character.
    ICharacterView* character = nullptr;
    CharacterStatusType statusType{};
    bool ignoreCharacterStatusIcon = false;
    engine::Event<> clicked;
};

// Records the icon, size, target and text it is set up with. Its click event is the one the
// factory connects the caller's callback to.
class TestInteractionPopup : public BasePopup, public IObjectInteractionPopup {
public:
    void Setup(const engine::SpriteRef& icon, float size, engine::Transform* tr, const std::string& t) override {
        iconSprite = icon;
        objectSize = size;
        objTr = tr;
        text = t;
    }
    engine::Event<>& OnClicked() override { return clicked; }
    engine::Transform* ObjectTr() const override { return objTr; }
    void OnClick() override { clicked.Invoke(); }
    void SetHighlightActive(bool) override {}

    engine::SpriteRef iconSprite;
    float objectSize = 0.f;
    engine::Transform* objTr = nullptr;
    std::string text;
    engine::Event<> clicked;
};

class FactoryObjects : public ShellTest {
protected:
    // Writes the templates before the scene loads. A test that needs a different one writes to the
    // same path again before calling LoadCamp.
    FactoryObjects() {
        auto& registry = engine::ClassRegistry::Global();
        registry.Register<TestCharacterView>("TestCharacterView");
        registry.Register<TestBuilding>("TestBuilding");
        registry.Register<TestStatusPopup>("TestStatusPopup");
        registry.Register<TestInteractionPopup>("TestInteractionPopup");
        WriteTemplate(std::string(Constants::OBJECT_INTERACTION_POPUP), R"({"rect": {}, "components": {"TestInteractionPopup": {}}})");
        WriteTemplate("Characters/Hero", R"({"components": {"TestCharacterView": {"id": "id-character-hero"}}})");
        WriteTemplate("Buildings/Hut", R"({"components": {"TestBuilding": {}}})");
        // Has no building component, for the case where the factory must refuse what it has
        // instantiated.
        WriteTemplate("Buildings/Rock", R"({"components": {}})");
        WriteTemplate("Objects/Trunk", R"({"components": {}})");
        // Inactive in the template, so an icon seen active in the scene was switched on by the
        // factory.
        WriteTemplate("Objects/Icon", R"({"active": false, "components": {"SpriteRenderer": {}}})");
        WriteTemplate(std::string(Constants::CHARACTER_STATUS_POPUP), R"({"rect": {}, "components": {"TestStatusPopup": {}}})");
        WriteTemplate(std::string(Constants::BUILDING_PROCESS_POPUP), R"({"rect": {}, "components": {"BasePopup": {}}})");
        WriteTemplate(std::string(Constants::CHARACTER_POPUP), R"({"rect": {}, "components": {"BasePopup": {}}})");
    }

    // Loads a scene with the roots the factory fills and sets factory. The extra fields are
    // appended as raw JSON after existing ones, so they must begin with a comma. Each call gives a
    // new scene and a new factory; objects from an earlier call must not be used.
    bool LoadCamp(const std::string& moreFactoryFields = "") {
        shelltest::SceneOptions o;
        o.factoryFields = R"(, "cinematicTrunkTemplate": "Objects/Trunk", "_resourceCollectedTemplate": "Objects/Icon")" + moreFactoryFields;
        o.leadingRoots = R"({"name": "Camp", "children": [{"name": "Characters"}, {"name": "Buildings"}]},
            {"name": "CommonResources", "children": [{"name": "OtherObjects"}]},
            {"name": "Camera", "tag": "MainCamera", "transform": {"position": [0, 10, -10]}, "components": {"Camera": {}}},)";
        if (!Load(o)) return false;
        world.Step();  // the services start
        factory = &Find<GameFactory>();
        // The player service's set-up is not finished here, so no camp stage is built and the
        // character and building roots are given by hand.
        factory->SetRoots(nullptr, &Object("Camp/Characters").transform(), &Object("Camp/Buildings").transform());
        return true;
    }

    // A character record as a save gives it back: at `pos`, healing in `healingBuilding` or not.
    static void ReadFromSave(CharacterData& data, engine::Vector3 pos, const std::string& healingBuilding) {
        // Starts from the record's own serialized form, so only the place, rotation and healing
        // building change and the rest stays as the data wrote it.
        ServerPlayerCharacter record = data.Serialize();
        // The position travels as text: std::to_string writes six decimals, so 5, 0, -3 becomes
        // "(5.000000, 0.000000, -3.000000)".
        record.Pos = "(" + std::to_string(pos.x) + ", " + std::to_string(pos.y) + ", " + std::to_string(pos.z) + ")";
        record.Rot = "(0, 45, 0)";
        record.HealingBuildingId = healingBuilding;
        data.Deserialize(record, SerializerParams{});
    }

    GameFactory* factory = nullptr;
};

// Compares each component within 1e-4, since positions and angles that went through trigonometry
// or text are not exact.
void ExpectNear(engine::Vector3 a, engine::Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

} // namespace

TEST_F(FactoryObjects, ACharacterIsMadeOnceThenFoundByIdPlacedAgainAndHiddenWhileItHeals) {
    ASSERT_TRUE(LoadCamp());
    CharacterProfile hero;
    hero.SetId("id-character-hero");
    hero.SetTemplate(engine::TemplateRef("Characters/Hero"));
    hero.SetFirstSpawnPoint({1.f, 0.f, 2.f});
    hero.SetFirstSpawnPointRot({0.f, 90.f, 0.f});
    // Made from the profile alone, with no saved place yet, so the first creation falls back to
    // the profile's first spawn point and rotation.
    CharacterData data(hero);

    engine::GameObject* made = factory->CreateCharacter(data, hero, nullptr, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->transform().parent(), &Object("Camp/Characters").transform());
    // One template serves every character: the object is named for the one it stands for.
    EXPECT_EQ(made->GetName(), "id-character-hero");
    EXPECT_EQ(made->GetComponent<TestCharacterView>()->profileId, "id-character-hero");
    ExpectNear(made->transform().position(), {1.f, 0.f, 2.f});
    ExpectNear(made->transform().eulerAngles(), {0.f, 90.f, 0.f});
    EXPECT_TRUE(made->activeSelf());

    // After a restart the record knows where the character stood, and that it is in the tent.
    ReadFromSave(data, {5.f, 0.f, -3.f}, "id-tent");
    // Hidden by hand first, so the next call has to find the character while its object is
    // inactive and not make a second one.
    made->SetActive(false);
    EXPECT_EQ(factory->CreateCharacter(data, hero, nullptr, nullptr), made);
    ExpectNear(made->transform().position(), {5.f, 0.f, -3.f});
    ExpectNear(made->transform().eulerAngles(), {0.f, 45.f, 0.f});
    EXPECT_FALSE(made->activeSelf());
    // Finding an existing character still sets its view up again: once when made and once now.
    EXPECT_EQ(made->GetComponent<TestCharacterView>()->setups, 2);
    EXPECT_EQ(Object("Camp/Characters").childCount(), 1u);

    // Out of the tent it shows again.
    ReadFromSave(data, {5.f, 0.f, -3.f}, "");
    factory->CreateCharacter(data, hero, nullptr, nullptr);
    EXPECT_TRUE(made->activeSelf());
}

TEST_F(FactoryObjects, ClearingTheCharactersDestroysEveryOneMadeAtOnceAndForgetsThem) {
    ASSERT_TRUE(LoadCamp());
    CharacterProfile hero;
    hero.SetId("id-character-hero");
    hero.SetTemplate(engine::TemplateRef("Characters/Hero"));
    CharacterData data(hero);
    // A raw pointer would dangle after the clearing, while the Ref can be asked whether the object
    // still exists.
    engine::Ref<engine::GameObject> first(factory->CreateCharacter(data, hero, nullptr, nullptr));
    factory->CreateCharacter(data, hero, nullptr, nullptr);  // the same object: one entry
    ASSERT_TRUE(first);

    factory->ClearLocationCharacters();
    EXPECT_FALSE(first);  // gone now, not at the end of the frame
    EXPECT_EQ(Object("Camp/Characters").childCount(), 0u);
    factory->ClearLocationCharacters();  // nothing left to destroy

    // The next one is new.
    engine::GameObject* second = factory->CreateCharacter(data, hero, nullptr, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Object("Camp/Characters").childCount(), 1u);
}

TEST_F(FactoryObjects, ACharacterWithoutATemplateIsAnErrorAndNoObject) {
    ASSERT_TRUE(LoadCamp());
    // Two errors are expected from one call: one for the path that has no template, and one for
    // trying to instantiate it anyway.
    LogCapture::ExpectError("No template at 'Characters/Nobody'");
    LogCapture::ExpectError("Cannot instantiate a missing template");
    CharacterProfile nobody;
    nobody.SetId("id-character-nobody");
    nobody.SetTemplate(engine::TemplateRef("Characters/Nobody"));
    CharacterData data(nobody);
    EXPECT_EQ(factory->CreateCharacter(data, nobody, nullptr, nullptr), nullptr);
    EXPECT_EQ(Object("Camp/Characters").childCount(), 0u);
}

TEST_F(FactoryObjects, ANewBuildingStandsAtThePreferredPlaceElseByTheStorageElseAtItsParent) {
    // The rows follow the order of precedence. The first has both a preferred place and a storage,
    // and the preferred place (7, 0, 7) wins; the second has only the storage at (-4, 0, 6); the
    // last has neither and ends at the Buildings root, (0, 0, 10).
    const struct {
        const char* name;
        bool preferred;
        bool storage;
        engine::Vector3 expected;
    } cases[] = {
        {"preferred place", true, true, {7.f, 0.f, 7.f}},
        {"by the storage", false, true, {-4.f, 0.f, 6.f}},
        {"no storage: at the parent", false, false, {0.f, 0.f, 10.f}},
    };
    BuildingProfile storageProfile, hut;
    storageProfile.SetId("id-building-storage");
    hut.SetId("id-building-hut");
    hut.SetTemplate(engine::TemplateRef("Buildings/Hut"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Loaded again for each row, so neither the storage nor the preferred place of the row
        // before carries over.
        ASSERT_TRUE(LoadCamp());
        // Moved off the origin, so that standing at the parent cannot be confused with never
        // having been placed.
        Object("Camp/Buildings").transform().SetPosition({0.f, 0.f, 10.f});
        if (c.storage) {
            auto& storage = world.Create("Storage");
            // The profile is assigned directly because Setup does not fill it in.
            storage.AddComponent<TestBuilding>()->profile = &storageProfile;
            storage.transform().SetPosition({-4.f, 0.f, 6.f});
        }
        if (c.preferred) factory->SetPreferredBuildingPosition(engine::Vector3{7.f, 0.f, 7.f});

        IBuildingView* view = factory->CreateBuilding(&hut, nullptr, true, 2, "b-1", true);
        ASSERT_NE(view, nullptr);
        auto* building = dynamic_cast<TestBuilding*>(view);
        ExpectNear(building->transform().position(), c.expected);
        EXPECT_EQ(building->transform().parent(), &Object("Camp/Buildings").transform());
        EXPECT_EQ(building->setupLevel, 2);
        EXPECT_EQ(building->id, "b-1");
        // The warning belongs to the last fallback only. A preferred place makes the storage
        // unnecessary, and a storage that was found needs no warning.
        EXPECT_EQ(LogCapture::Contains(engine::LogLevel::Warning, "No storage building"), !c.preferred && !c.storage);
        // The factory leaves the preferred place to its owner.
        EXPECT_EQ(factory->PreferredBuildingPosition().has_value(), c.preferred);
        // Empties the log so that a warning from this row cannot satisfy or spoil the check in the
        // next.
        LogCapture::Clear();
    }
}

TEST_F(FactoryObjects, OnlyABuildingUnderConstructionGetsItsProgressBubbleWhenAsked) {
    // The bubble needs both conditions. The last row asks for it on a finished building and must
    // get none.
    const struct {
        bool isBuilt, showPopup, expectPopup;
    } cases[] = {{false, true, true}, {false, false, false}, {true, true, false}};
    ASSERT_TRUE(LoadCamp());
    BuildingProfile hut;
    hut.SetId("id-building-hut");
    hut.SetTemplate(engine::TemplateRef("Buildings/Hut"));
    // A zero vector is still a preferred place. Setting it keeps the search for a storage, and its
    // warning, out of this test.
    factory->SetPreferredBuildingPosition(engine::Vector3{});
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.isBuilt << c.showPopup);
        auto* building = dynamic_cast<TestBuilding*>(factory->CreateBuilding(&hut, nullptr, c.isBuilt, 0, "b", c.showPopup));
        ASSERT_NE(building, nullptr);
        EXPECT_EQ(static_cast<bool>(building->processPopup), c.expectPopup);
        EXPECT_EQ(building->isBuilt, c.isBuilt);
    }
}

TEST_F(FactoryObjects, NoBuildingWithoutAProfileOrWithATemplateThatIsNoBuilding) {
    ASSERT_TRUE(LoadCamp());
    factory->SetPreferredBuildingPosition(engine::Vector3{});
    // A null profile is answered with null; no logged error is expected for it.
    EXPECT_EQ(factory->CreateBuilding(nullptr, nullptr, true, 0, "b", false), nullptr);

    LogCapture::ExpectError("has no building view");
    BuildingProfile rock;
    rock.SetId("id-building-rock");
    rock.SetTemplate(engine::TemplateRef("Buildings/Rock"));
    EXPECT_EQ(factory->CreateBuilding(&rock, nullptr, true, 0, "b", false), nullptr);
    // Counted without stepping a frame, so the refused object must already be out of the root when
    // the call returns.
    EXPECT_EQ(Object("Camp/Buildings").childCount(), 0u);
}

TEST_F(FactoryObjects, EachCharacterHasOneStatusBubbleUntilTheyAreAllCleared) {
    ASSERT_TRUE(LoadCamp());
    auto& hero = *world.Create("Hero").AddComponent<TestCharacterView>();
    hero.id = "id-character-hero";
    int taps = 0;

    // This callback adds 1 and the second bubble's adds 10, so the sum tells which of them ran: 10
    // means the second alone, once.
    ICharacterStatusPopup* first = factory->CreateCharacterStatusPopup(&hero, kHungry, [&] { ++taps; }, false);
    ASSERT_NE(first, nullptr);
    // Taken now, because the second bubble closes this one and the raw pointer must not be
    // followed after that.
    engine::Ref<engine::GameObject> firstObject(&dynamic_cast<TestStatusPopup*>(first)->gameObject());
    EXPECT_EQ(dynamic_cast<TestStatusPopup*>(first)->character, &hero);
    EXPECT_NE(firstObject->GetComponent<UIFollowToWorldObject>(), nullptr);

    auto* second = dynamic_cast<TestStatusPopup*>(
        factory->CreateCharacterStatusPopup(&hero, kNoTool, [&] { taps += 10; }, true));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->statusType, kNoTool);
    EXPECT_TRUE(second->ignoreCharacterStatusIcon);
    // The factory hands the new bubble to the character's view, and the view closes the one it
    // held.
    EXPECT_EQ(hero.statusPopup.Get(), second);
    second->clicked.Invoke();
    EXPECT_EQ(taps, 10);

    // A bubble over a bare node is no character's: clearing leaves it.
    auto* bare = dynamic_cast<TestStatusPopup*>(
        factory->CreateStatusPopup(Object("Camp").transform(), kHungry, nullptr));
    ASSERT_NE(bare, nullptr);
    // Without a character the factory passes a null view and itself asks for the status icon to be
    // ignored; the call has no argument for it.
    EXPECT_EQ(bare->character, nullptr);
    EXPECT_TRUE(bare->ignoreCharacterStatusIcon);
    // Both references are taken before the clearing, after which the raw popup pointers may no
    // longer be used.
    engine::Ref<engine::GameObject> secondObject(&second->gameObject()), bareObject(&bare->gameObject());

    factory->ClearAllCharacterStatusPopups();
    // The closed bubbles need not vanish inside the call, so a frame passes before they are
    // checked.
    world.Step();
    EXPECT_FALSE(firstObject);
    EXPECT_FALSE(secondObject);
    EXPECT_TRUE(bareObject);

    EXPECT_EQ(factory->CreateCharacterStatusPopup(nullptr, kHungry, nullptr, false), nullptr);
}

TEST_F(FactoryObjects, AStatusBubbleTemplateOfAnotherKindIsAnErrorAndLeavesNothingOpen) {
    // Replaces the constructor's template at the same path with a plain popup that lacks the
    // status interface. It is written before the load so that the factory meets this version.
    WriteTemplate(std::string(Constants::CHARACTER_STATUS_POPUP), R"({"rect": {}, "components": {"BasePopup": {}}})");
    ASSERT_TRUE(LoadCamp());
    LogCapture::ExpectError("is not the kind the factory sets up");
    auto& hero = *world.Create("Hero").AddComponent<TestCharacterView>();
    EXPECT_EQ(factory->CreateCharacterStatusPopup(&hero, kHungry, nullptr, false), nullptr);
    world.Step();
    // Returning null is not enough: the popup already made from the wrong template must be gone
    // from the scene and must not have reached the character.
    EXPECT_EQ(world.scene().FindFirst<BasePopup>(true), nullptr);
    EXPECT_EQ(hero.statusPopup.Get(), nullptr);
}

TEST_F(FactoryObjects, TrunksStandInARingOnTheGroundFacingBack) {
    ASSERT_TRUE(LoadCamp());
    // Trunk 1 of 4 stands a quarter turn round the ring, at 90 degrees, so the radius of 2 goes
    // wholly to z: (10, 5, 0) becomes (10, 0, 2). The centre's height of 5 is dropped to put the
    // trunk on the ground.
    engine::GameObject* trunk = factory->CreateMilitantStump(1, {10.f, 5.f, 0.f}, 4, 2.f);
    ASSERT_NE(trunk, nullptr);
    EXPECT_EQ(trunk->transform().parent(), &Object("CommonResources/OtherObjects").transform());
    ExpectNear(trunk->transform().position(), {10.f, 0.f, 2.f});
    ExpectNear(trunk->transform().localEulerAngles(), {0.f, 180.f, 0.f});
    // A ring of no trunks still puts the one asked for somewhere sane.
    engine::GameObject* lone = factory->CreateMilitantStump(0, {1.f, 1.f, 1.f}, 0, 3.f);
    ASSERT_NE(lone, nullptr);
    // Angle zero puts the radius of 3 on x, so 1 + 3 = 4, and the height again becomes 0. A NaN
    // from dividing by the count of zero would fail this comparison.
    ExpectNear(lone->transform().position(), {4.f, 0.f, 1.f});
}

TEST_F(FactoryObjects, CollectedIconsWaitForTheBattleToEndThenHopAndFlyToTheTarget) {
    ASSERT_TRUE(LoadCamp());
    auto& controller = Find<GameController>();
    // The factory reads the game state from this controller to know whether the battle is still
    // on, so it must be set before the icons are asked for.
    factory->Setup(&controller, nullptr);
    controller.ChangeState(GameState::Battle);
    engine::GameObject& storage = world.Create("StorageDoor");
    storage.transform().SetPosition({0.f, 0.f, 10.f});
    // Searches the scene anew on each call, so the result reflects the icons that exist at that
    // moment.
    auto icons = [&] { return world.scene().FindAll<engine::SpriteRenderer>(true); };

    const double t0 = engine::Time::time();
    // Steps to a time measured from t0, not by an amount. The 1e-9 margin keeps rounding in the
    // summed frame times from costing an extra frame.
    auto stepTo = [&](double t) {
        while (engine::Time::time() < t0 + t - 1e-9) world.Step();
    };
    // Counts pair with sprites by position: two copies of the wood and none of the stone.
    factory->CreateCollectedResources({engine::SpriteRef("Icons/Wood"), engine::SpriteRef("Icons/Stone")}, {2, 0},
                                      {0.f, 0.f, 0.f}, &storage.transform(), 1.f);
    stepTo(1.0);
    EXPECT_TRUE(icons().empty());  // still in battle
    controller.ChangeState(GameState::Location);
    stepTo(2.1);  // the next look at the state comes at 1.25 s, then the icons wait 1 s after a battle
    EXPECT_TRUE(icons().empty());
    // The first icon is due at 1.25 + 1 = 2.25 s and the second at 2.35 s, so the looks at 2.1,
    // 2.3 and 2.4 s find none, one and two.
    stepTo(2.3);
    ASSERT_EQ(icons().size(), 1u);
    // Follows the first icon itself, since its place in the search result may change once there
    // are two.
    engine::Ref<engine::GameObject> first(&icons()[0]->gameObject());
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(icons()[0]->sprite(), "Icons/Wood");
    stepTo(2.4);
    EXPECT_EQ(icons().size(), 2u);  // the second copy 0.1 s later; the stone has none

    stepTo(2.5);  // half the hop: high in the air
    ASSERT_TRUE(first);
    EXPECT_GT(first->transform().position().y, 2.f);
    stepTo(3.9);  // landed, rested, and most of the way to the target, shrinking as it goes
    ASSERT_TRUE(first);
    // The target lies at z = 10, so more than 5 means that over half the way is done. The scale
    // limit below works out at 0.3.
    EXPECT_GT(first->transform().position().z, 5.f);
    EXPECT_LT(first->transform().localScale().x, 0.8f * 0.5f * 0.75f);
    stepTo(4.1);
    EXPECT_FALSE(first);
    // The second icon started 0.1 s after the first and so ends later; by now both must be gone.
    stepTo(4.3);
    EXPECT_TRUE(icons().empty());
}

TEST_F(FactoryObjects, AnInteractionBubbleIsSetUpOverItsObjectAndRunsTheCallbackOnATap) {
    ASSERT_TRUE(LoadCamp());
    engine::GameObject& well = world.Create("Well");
    int taps = 0;
    auto* bubble = dynamic_cast<TestInteractionPopup*>(factory->CreateObjectInteractionPopup(
        well.transform(), 1.5f, "Draw water", engine::SpriteRef("Icons/Bucket"), [&] { ++taps; }));
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->iconSprite.path, "Icons/Bucket");
    EXPECT_FLOAT_EQ(bubble->objectSize, 1.5f);
    EXPECT_EQ(bubble->objTr, &well.transform());
    EXPECT_EQ(bubble->text, "Draw water");
    EXPECT_NE(bubble->gameObject().GetComponent<UIFollowToWorldObject>(), nullptr);
    // Raises the bubble's event directly, so only the link from the event to the callback is
    // tested and not the handling of pointer input.
    bubble->clicked.Invoke();
    EXPECT_EQ(taps, 1);
    // The bubble follows its object: it goes when the object goes.
    engine::Ref<engine::GameObject> bubbleObject(&bubble->gameObject());
    world.scene().Destroy(well);
    // Two frames leave room for the object to go first and for the bubble to follow it.
    world.Step(2);
    EXPECT_FALSE(bubbleObject);
}

// A building's title hangs from one anchor under the building however often it is made again; a
// title that cannot be made (a factory without its template) leaves no anchor behind.
TEST_F(FactoryObjects, ABuildingTitleKeepsOneAnchorAndOneThatCannotBeMadeLeavesNone) {
    // Written before the load, whose extra factory field names this path.
    WriteTemplate("Widgets/Title", R"({"rect": {}, "components": {}})");
    ASSERT_TRUE(LoadCamp(R"(, "buildingDynTitleTemplate": "Widgets/Title")"));
    // A second factory created without any fields from the scene, so it has no title template.
    GameFactory& bare = world.CreateWith<GameFactory>("BareFactory");
    for (GameFactory* maker : {factory, &bare}) {
        const bool withTemplate = maker == factory;
        SCOPED_TRACE(withTemplate ? "with its template" : "without a template");
        // Only the factory without a template may log an error; the other has to work silently.
        if (!withTemplate) LogCapture::ExpectError("template");
        engine::GameObject& hut = world.Create("Hut");
        // Called twice on the same building: the complete factory must return a title both times
        // while reusing its anchor, and the bare one must return null both times.
        for (int i = 0; i < 2; ++i) EXPECT_EQ(maker->CreateBuildingDynamicTitle(hut.transform()) != nullptr, withTemplate);
        int anchors = 0;
        // Looks at the direct children only and adds 1 for each name that matches. No frame passes
        // first, so an anchor left for later removal would still be counted.
        for (size_t i = 0; i < hut.transform().childCount(); ++i)
            anchors += hut.transform().GetChild(i)->gameObject().GetName() == "Building Title";
        EXPECT_EQ(anchors, withTemplate ? 1 : 0);
    }
}
