/*
 * Checks that a singleton name can be held by one object at a time and that freeing it lets
 * another object take it. Kept builds an object carrying the component, and the frame step that
 * follows gives a duplicate time to remove itself. The names taken are kept in dicts(), which all
 * components share and which must be empty when a test begins.
 */
#include "tests/core/ComponentTestWorld.h"
#include "core/screen/DontDestroyObject.h"
#include "engine/scene/Scene.h"

using componenttest::ComponentTest;

namespace {

class KeptObjects : public ComponentTest {
protected:
    // Hands back a Ref because the object may destroy itself in the next frame. The name is pasted
    // into the JSON unescaped, so it must contain no quotes or backslashes.
    engine::Ref<engine::GameObject> Kept(const char* name, bool singleton = true, engine::GameObject* parent = nullptr) {
        engine::GameObject& o = Make(std::string(R"({"components": {"DontDestroyObject": {"MyName": ")") + name +
                                         R"(", "ImSingleton": )" + (singleton ? "true" : "false") + "}}}",
                                     parent);
        return engine::Ref<engine::GameObject>(&o);
    }
};

} // namespace

TEST_F(KeptObjects, OnlyTheFirstOfANameLivesUntilTheNameIsFreed) {
    auto first = Kept("Music");
    auto second = Kept("Music");
    auto other = Kept("Ambience");
    world.Step();
    ASSERT_TRUE(first);
    EXPECT_FALSE(second) << "the second of a name removes itself";
    EXPECT_TRUE(other);
    EXPECT_TRUE(first->surviveSceneLoad);

    // Gives up the name without destroying its holder, so the third object is accepted and both
    // are alive at the end.
    first->GetComponent<game::DontDestroyObject>()->RemoveName();
    auto third = Kept("Music");
    world.Step();
    EXPECT_TRUE(third) << "a freed name can be taken again";
    EXPECT_TRUE(first);
}

TEST_F(KeptObjects, WithoutTheSingletonFlagEveryCopyLivesAndOnlyRootsSurviveLoads) {
    auto a = Kept("Fx", false);
    auto b = Kept("Fx", false);
    auto child = Kept("Child", false, a.Get());
    world.Step();
    EXPECT_TRUE(a);
    EXPECT_TRUE(b);
    ASSERT_TRUE(child);
    EXPECT_FALSE(child->surviveSceneLoad);
    // Without the flag no name is recorded, which is how two objects called Fx can live side by
    // side.
    EXPECT_TRUE(game::DontDestroyObject::dicts().empty());
}

TEST_F(KeptObjects, NamesBelongToTheEngineContext) {
    // A fresh context (the next test, a new run) starts with no names taken.
    EXPECT_TRUE(game::DontDestroyObject::dicts().empty());
    Kept("Music");
    // No frame has been stepped yet: the name is taken while the object is being created.
    EXPECT_TRUE(game::DontDestroyObject::dicts().contains("Music"));
}
