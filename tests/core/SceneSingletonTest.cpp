/*
 * Exercises the singleton base for scene components through a small component that counts its
 * set-ups. The tests open a TestWorld, place the component in different ways (not at all, once,
 * twice, inactive, across a reload, after quitting) and compare what instance() returns with the
 * component they expect. The inits counter shows whether set-up ran once or was repeated. The
 * captured log shows whether a temporary instance was made, since that path logs a line starting
 * with "No instance of".
 */
#include <gtest/gtest.h>

#include <string>

#include "LogCapture.h"
#include "TestWorld.h"
#include "core/LocalizationManager.h"
#include "core/SceneSingleton.h"

using engine::GameObject;
using engine::LogLevel;
using testsupport::LogCapture;
using testsupport::TestWorld;

namespace {

// A scene service reached through the singleton base; it counts its set-ups.
class CampClock : public game::SceneSingleton<CampClock> {
public:
    // The warning and the temporary object's name checked below carry this text. The class itself
    // sits in an unnamed namespace, not in game, so the constant has to be spelled out.
    static constexpr std::string_view kFullTypeName = "game::CampClock";
    void Init() override { ++inits; }
    int inits = 0;
};

// Stands after the singleton on the same object: it must still wake when a duplicate removes itself.
class Neighbour : public engine::Component {
public:
    void OnCreate() override { created = true; }
    void OnActivate() override { activated = true; }
    bool created = false;
    bool activated = false;
};

constexpr const char* kWarning = "No instance of game::CampClock, a temporary one is created.";

} // namespace

TEST(SceneSingleton, WithNoneInTheSceneOneTemporaryInstanceIsMadeWithOneWarning) {
    TestWorld world;
    CampClock* first = CampClock::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().GetName(), "Temp Instance of game::CampClock");
    EXPECT_TRUE(CampClock::isTemporaryInstance());
    EXPECT_EQ(first->inits, 1);
    EXPECT_EQ(LogCapture::Count(LogLevel::Warning, kWarning), 1);

    // A second read must hand back the same component: the warning count stays at 1 and the scene
    // still holds one clock on one root object, so reading again neither creates nor logs.
    EXPECT_EQ(CampClock::instance(), first);
    EXPECT_EQ(first->inits, 1);
    EXPECT_EQ(LogCapture::Count(LogLevel::Warning, "No instance of"), 1);
    EXPECT_EQ(world.scene().FindAll<CampClock>().size(), 1u);
    EXPECT_EQ(world.scene().rootCount(), 1u);
}

TEST(SceneSingleton, TheScenesOwnComponentIsTheInstanceAndInitialisesOnce) {
    TestWorld world;
    auto& service = world.Create("CampClock");
    auto* clock = service.AddComponent<CampClock>();
    EXPECT_EQ(clock->inits, 1) << "set up as it comes to life, before any reader";
    EXPECT_EQ(CampClock::instance(), clock);
    EXPECT_FALSE(CampClock::isTemporaryInstance());
    EXPECT_EQ(clock->inits, 1);
    EXPECT_FALSE(LogCapture::Contains("No instance of"));
}

TEST(SceneSingleton, ASecondComponentRemovesItselfAtOnceAndTheObjectLivesOn) {
    TestWorld world;
    auto* first = world.Create("First").AddComponent<CampClock>();
    // The duplicate sits on an object built inactive with a neighbour behind it, as a scene load does.
    auto& second = world.scene().CreateGameObject("Second", nullptr, nullptr, false);
    auto* duplicate = second.AddComponent<CampClock>();
    auto* neighbour = second.AddComponent<Neighbour>();
    // The duplicate is destroyed inside SetActive(), which leaves the raw pointer dangling. The
    // Ref is taken beforehand because it can still be tested afterwards and reads as false once
    // its target is gone.
    engine::Ref<CampClock> duplicateRef(duplicate);
    second.SetActive(true);

    EXPECT_FALSE(duplicateRef) << "destroyed while it was being created";
    EXPECT_TRUE(second.IsAlive());
    EXPECT_EQ(second.GetComponent<CampClock>(), nullptr);
    // The neighbour comes after the duplicate in the component list, so waking the object has to
    // carry on past a component that was removed in the middle of the walk.
    EXPECT_TRUE(neighbour->created && neighbour->activated);
    EXPECT_EQ(CampClock::instance(), first);
    EXPECT_EQ(first->inits, 1);
    world.Step();
    EXPECT_EQ(world.scene().FindAll<CampClock>().size(), 1u);
}

TEST(SceneSingleton, ARootInstanceSurvivesSceneLoadsANestedOneDoesNot) {
    TestWorld world;
    auto& root = world.Create("Services");
    root.AddComponent<CampClock>();
    EXPECT_TRUE(root.surviveSceneLoad);

    // The nested case gets a world of its own, so the root clock above cannot turn this one into a
    // duplicate.
    TestWorld other;
    auto& parent = other.Create("UI");
    auto& child = other.Create("Clock", &parent);
    child.AddComponent<CampClock>();
    EXPECT_FALSE(child.surviveSceneLoad);
    // The flag is not raised on the parent either, so the whole branch goes with its scene.
    EXPECT_FALSE(parent.surviveSceneLoad);
}

TEST(SceneSingleton, SetUpRunsAgainForTheReloadedScenesInstance) {
    struct Case {
        const char* name;
        bool atRoot;     // a root instance survives the reload
        bool clearFirst; // the profile reset clears the singleton before it reloads
        // True when the clock added after the reload ends up as the instance. The one false row is
        // a surviving root that was not cleared, which still holds the place.
        bool reloadedIsInstance;
    } cases[] = {
        {"a nested instance dies with its scene: the new one takes over", false, false, true},
        {"a nested instance, cleared first", false, true, true},
        {"a surviving root, cleared first: the new scene's one takes over", true, true, true},
        {"a surviving root, not cleared: it stays and the new one removes itself", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        // A null parent makes the clock's object a root, and that alone decides whether it
        // survives the load. Under "Services" it dies with the old scene.
        GameObject* parent = c.atRoot ? nullptr : &world.Create("Services");
        auto* old = world.Create("CampClock", parent).AddComponent<CampClock>();
        engine::Ref<CampClock> oldRef(old);

        // Clearing has to come before the fresh clock is added. In the third row both components
        // are alive afterwards, and the fresh one can claim the place only because the old one has
        // already been forgotten.
        if (c.clearFirst) CampClock::Clear();
        world.engine().CreateEmptyScene("Main");  // the reload: a fresh scene, survivors move across
        auto& fresh = world.Create("CampClock");
        engine::Ref<CampClock> freshRef(fresh.AddComponent<CampClock>());
        world.Step();

        // Survival follows the object's place and not the clearing: Clear() drops the reference
        // but leaves the component alive, so oldRef holds in both root rows.
        EXPECT_EQ(static_cast<bool>(oldRef), c.atRoot);
        if (c.reloadedIsInstance) {
            ASSERT_TRUE(freshRef);
            EXPECT_EQ(CampClock::instance(), freshRef.Get());
            EXPECT_EQ(freshRef->inits, 1);
        } else {
            EXPECT_FALSE(freshRef);
            EXPECT_EQ(CampClock::instance(), oldRef.Get());
            // Moving into the new scene does not count as a new life: the survivor keeps its
            // single set-up.
            EXPECT_EQ(oldRef->inits, 1);
        }
        EXPECT_FALSE(LogCapture::Contains("No instance of"));
    }
}

TEST(SceneSingleton, QuittingForgetsTheInstanceButNotThatItWasSetUp) {
    TestWorld world;
    auto* clock = world.Create("CampClock").AddComponent<CampClock>();
    world.engine().Quit();
    // The reader finds the same component again; it is not set up a second time.
    EXPECT_EQ(CampClock::instance(), clock);
    EXPECT_EQ(clock->inits, 1);
    EXPECT_FALSE(LogCapture::Contains("No instance of"));
}

TEST(SceneSingleton, EachEngineContextHasItsOwnInstance) {
    CampClock* first = nullptr;
    {
        // The inner scope closes the first world before the second one opens. After it, first
        // points into a world that is gone, so it is not dereferenced or compared again.
        TestWorld world;
        first = world.Create("CampClock").AddComponent<CampClock>();
        EXPECT_EQ(CampClock::instance(), first);
    }
    TestWorld world;
    auto* second = world.Create("CampClock").AddComponent<CampClock>();
    EXPECT_EQ(second->inits, 1);
    EXPECT_EQ(CampClock::instance(), second);
}

TEST(SceneSingleton, AReaderDuringTheSceneLoadFindsTheScenesInstanceBeforeItWakes) {
    TestWorld world;
    // Built inactive, as the scene loader builds every object before waking them in order.
    auto& service = world.scene().CreateGameObject("CampClock", nullptr, nullptr, false);
    auto* clock = service.AddComponent<CampClock>();
    EXPECT_EQ(CampClock::instance(), clock) << "no temporary instance pushes the scene's one out";
    // The read itself sets the clock up, while its object is still inactive. Waking the object
    // afterwards must not do it a second time, so the count is checked on both sides of
    // SetActive().
    EXPECT_EQ(clock->inits, 1);
    service.SetActive(true);
    EXPECT_EQ(clock->inits, 1);
    EXPECT_TRUE(clock->IsAlive());
    EXPECT_FALSE(LogCapture::Contains("No instance of"));
}

// The localisation has nothing to serve without the scene's table, so its stand-in is an error.
TEST(SceneSingleton, ATemporaryLocalizationManagerIsAnError) {
    TestWorld world;
    LogCapture::ExpectError("No instance of game::LocalizationManager, a temporary one is created.");
    auto* localization = game::LocalizationManager::instance();
    ASSERT_NE(localization, nullptr);
    EXPECT_TRUE(game::LocalizationManager::isTemporaryInstance());
    // Without a table the lookup falls back to this fixed text. The count below shows that the
    // lookup adds no error of its own to the one from instance().
    EXPECT_EQ(localization->GetText("text-id-hint-equip"), "<not defined>");
    EXPECT_EQ(LogCapture::Count(LogLevel::Error), 1) << "one error, not one more for the missing table";
}
