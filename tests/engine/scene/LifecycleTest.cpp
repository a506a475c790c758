#include <gtest/gtest.h>

#include "LogCapture.h"
#include "TestWorld.h"

using namespace engine;
using testsupport::TestWorld;

namespace {

// Writes every callback it gets into a shared journal as "name:Callback".
struct Journal : Component {
    Journal(std::vector<std::string>* log_, std::string label_) : log(log_), label(std::move(label_)) {}
    std::vector<std::string>* log = nullptr;
    std::string label;
    bool throwOnUpdate = false;
    int updates = 0;

    void Note(const char* what) const {
        if (log) log->push_back(label + ":" + what);
    }
    void OnCreate() override { Note("Create"); }
    void OnActivate() override { Note("Activate"); }
    void OnStart() override { Note("Start"); }
    void OnUpdate() override {
        ++updates;
        if (throwOnUpdate) throw std::runtime_error("boom");
    }
    void OnFixedUpdate() override {
        if (!HasStarted()) Note("FixedBeforeStart");
    }
    void OnDeactivate() override { Note("Deactivate"); }
    void OnDestroyed() override { Note("Destroyed"); }
};

Journal& AddJournal(GameObject& o, std::vector<std::string>& log, std::string label) {
    // Constructed with its journal so the OnCreate/OnActivate of AddComponent are recorded.
    return *o.AddComponent<Journal>(&log, std::move(label));
}

} // namespace

TEST(Lifecycle, CreateAndActivateRunBeforeAnyStart) {
    std::vector<std::string> log;  // outlives the world: teardown still writes to it
    TestWorld world;
    auto& root = world.Create("Root");
    root.SetActive(false);
    AddJournal(root, log, "a");
    AddJournal(world.Create("Child", &root), log, "b");
    root.SetActive(true);
    world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a:Create", "a:Activate", "b:Create", "b:Activate", "a:Start",
                                             "b:Start"}));
}

TEST(Lifecycle, ObjectCreatedInactiveWakesAtFirstActivation) {
    std::vector<std::string> log;  // outlives the world: teardown still writes to it
    TestWorld world;
    auto& o = world.Create("Sleeper");
    o.SetActive(false);
    AddJournal(o, log, "s");
    world.Step(3);
    EXPECT_TRUE(log.empty());
    o.SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"s:Create", "s:Activate"}));
    world.Step();
    EXPECT_EQ(log.back(), "s:Start");
}

TEST(Lifecycle, StartPrecedesEveryUpdateIncludingFixed) {
    std::vector<std::string> log;  // outlives the world: teardown still writes to it
    TestWorld world;
    auto& o = world.Create("Late");
    auto& j = AddJournal(o, log, "j");
    world.Step(1, 0.1);  // several fixed steps in the first frame
    EXPECT_EQ(std::count(log.begin(), log.end(), "j:FixedBeforeStart"), 0);
    EXPECT_EQ(j.updates, 1);
}

TEST(Lifecycle, DeactivationPrecedesDestroyedAndRefsEmptyAfterTheFrame) {
    std::vector<std::string> log;  // outlives the world: teardown still writes to it
    TestWorld world;
    auto& parent = world.Create("Parent");
    auto& child = world.Create("Child", &parent);
    auto& j = AddJournal(child, log, "c");
    Ref<GameObject> parentRef(&parent);
    Ref<Journal> childRef(&j);
    world.Step();
    log.clear();
    world.scene().Destroy(parent);
    EXPECT_TRUE(parentRef) << "deferred destroy keeps the object until the end of the frame";
    EXPECT_EQ(world.scene().Find("Parent"), nullptr) << "a pending object is skipped by lookups";
    world.Step();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef) << "children go with their parent";
    EXPECT_EQ(log, (std::vector<std::string>{"c:Deactivate", "c:Destroyed"}));
}

TEST(Lifecycle, DestroyNowEmptiesRefsAtOnce) {
    TestWorld world;
    auto& o = world.Create("Gone");
    Ref<GameObject> ref(&o);
    world.scene().DestroyNow(o);
    EXPECT_FALSE(ref);
    world.Step();
}

TEST(Lifecycle, ThrowingUpdateIsLoggedWithOwnerAndFrameGoesOn) {
    std::vector<std::string> log;  // outlives the world: teardown still writes to it
    TestWorld world;
    auto& bad = AddJournal(world.Create("Faulty"), log, "bad");
    bad.throwOnUpdate = true;
    auto& good = AddJournal(world.Create("Fine"), log, "good");
    testsupport::LogCapture::ExpectError("Faulty");
    world.Step(2);
    EXPECT_EQ(good.updates, 2);
    EXPECT_EQ(bad.updates, 2);
    EXPECT_TRUE(testsupport::LogCapture::Contains(LogLevel::Error, "'Faulty': boom"));
}

TEST(Lifecycle, DisabledComponentGetsNoUpdates) {
    std::vector<std::string> log;  // outlives the world: teardown still writes to it
    TestWorld world;
    auto& j = AddJournal(world.Create("Toggle"), log, "t");
    world.Step();
    j.SetEnabled(false);
    world.Step(3);
    EXPECT_EQ(j.updates, 1);
    j.SetEnabled(true);
    world.Step();
    EXPECT_EQ(j.updates, 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "t:Activate"), 2);
}

// A component that removes itself at once while it wakes (a duplicate scene singleton) must not
// make the activation pass skip the component after it.
TEST(Lifecycle, AComponentRemovedAtOnceWhileWakingSkipsNoNeighbour) {
    struct SelfRemover : Component {
        void OnCreate() override { scene().DestroyNow(*this); }
    };
    std::vector<std::string> log;  // outlives the world: teardown still writes to it
    TestWorld world;
    auto& o = world.Create("Services");
    o.SetActive(false);
    AddJournal(o, log, "before");
    o.AddComponent<SelfRemover>();
    AddJournal(o, log, "after");
    o.SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"before:Create", "before:Activate", "after:Create", "after:Activate"}));
    EXPECT_EQ(o.GetComponent<SelfRemover>(), nullptr);
    EXPECT_EQ(o.componentCount(), 3u);  // the transform and the two journals
}
