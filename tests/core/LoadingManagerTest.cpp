/*
 * Checks the loading screen and the progress operation that feeds it. The fixture instantiates a
 * screen from a template and keeps pointers to the parts the tests read. Most screen tests call
 * LoadProcess, report progress through the operation it returns, and step the world so that the
 * bar can move and the delayed hiding can run. The last test drives an operation by itself,
 * without a screen.
 */
#include "ShellTestScene.h"
#include "engine/assets/Instantiate.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace game;
using shelltest::ShellTest;
using testsupport::TestWorld;

namespace {

class LoadingScreen : public ShellTest {
protected:
    void SetUp() override {
        // The "#" values match the id fields of the children, which ties the manager to its
        // canvas, bar and error text. Canvas and Error start inactive, so a test can tell that the
        // manager switched them on.
        WriteTemplate("LoadingScreen", R"({
            "components": {"LoadingManager": {"_loadingCanvas": "#canvas", "_progressFill": "#fill", "_errorText": "#error"}},
            "children": [{"name": "Canvas", "id": "canvas", "active": false, "rect": {}, "components": {"Canvas": {}},
                          "children": [{"name": "Fill", "id": "fill", "rect": {},
                                        "components": {"Image": {"type": "Filled", "fillAmount": 0}}},
                                       {"name": "Error", "id": "error", "active": false, "rect": {},
                                        "components": {"Text": {}}}]}]
        })");
        engine::GameObject* screen = engine::Instantiate(engine::Assets::LoadTemplate("LoadingScreen"));
        ASSERT_NE(screen, nullptr);
        manager = screen->GetComponent<LoadingManager>();
        canvas = screen->Find("Canvas");
        fill = screen->Find("Canvas/Fill")->GetComponent<engine::Image>();
        error = screen->Find("Canvas/Error")->GetComponent<engine::Text>();
        world.Step();
    }

    LoadingManager* manager = nullptr;
    engine::GameObject* canvas = nullptr;
    engine::Image* fill = nullptr;
    engine::Text* error = nullptr;
};

} // namespace

TEST_F(LoadingScreen, ShowsAtOnceWithTheBarAtTheStartingProgress) {
    // No step follows before the checks: the call itself must show the canvas and put the bar at
    // 0.5, without gradual movement.
    std::shared_ptr<GameLoadingOperation> op = manager->LoadProcess(0.5f);
    ASSERT_TRUE(op);
    EXPECT_TRUE(canvas->activeSelf());
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.5f);
    EXPECT_FLOAT_EQ(manager->FillTarget(), 0.5f);
}

TEST_F(LoadingScreen, AReportAboveNineTenthsFillsTheBarAndHidesTheScreenOneSecondLater) {
    const struct {
        float report;
        float target;
        bool hides;
    } cases[] = {{0.89f, 0.89f, false}, {0.9f, 0.9f, false}, {0.95f, 1.f, true}, {1.f, 1.f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        // The cases share one screen, so this call must also bring back a canvas that the previous
        // case has hidden.
        std::shared_ptr<GameLoadingOperation> op = manager->LoadProcess(0.5f);
        op->SetProgress(c.report);
        EXPECT_FLOAT_EQ(manager->FillTarget(), c.target);
        // Stops one frame short of the full second, so the single step below is the one that must
        // hide the screen. The bar needs at most 0.5 / 3, about 0.17 s, of that time.
        world.StepSeconds(1.0 - TestWorld::kDt);
        EXPECT_TRUE(canvas->activeSelf());
        EXPECT_FLOAT_EQ(fill->fillAmount(), c.target);  // the bar got there well before
        world.Step();
        EXPECT_EQ(canvas->activeSelf(), !c.hides);
        world.StepSeconds(3.0);
        EXPECT_EQ(canvas->activeSelf(), !c.hides);
    }
}

TEST_F(LoadingScreen, TheBarMovesAtMostThreeLengthsASecondAndStopsOnItsTarget) {
    std::shared_ptr<GameLoadingOperation> op = manager->LoadProcess(0.f);
    op->SetProgress(0.89f);
    // A step of 0.1 s allows a move of 0.3. From 0.6 a full move would reach 0.9, so the bar is
    // held at its target of 0.89 and stays there.
    const float upwards[] = {0.3f, 0.6f, 0.89f, 0.89f};
    for (float expected : upwards) {
        world.Step(1, 0.1);
        EXPECT_FLOAT_EQ(fill->fillAmount(), expected);
    }
    // A lower report than the last is taken as given: the bar goes back.
    op->SetProgress(0.5f);
    world.Step(1, 0.1);
    // The same speed holds downwards: 0.89 - 0.3 = 0.59, and the next move ends at 0.5 rather than
    // 0.29.
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.59f);
    world.Step(1, 0.1);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.5f);
}

TEST_F(LoadingScreen, AnErrorShowsItsReasonOverTheBarAndKeepsTheScreenUp) {
    EXPECT_FALSE(error->gameObject().activeSelf());  // hidden while loading goes well
    std::shared_ptr<GameLoadingOperation> op = manager->LoadProcess(0.5f);
    op->SetProgress(0.95f);  // the screen was about to go
    manager->ShowError("The game cannot start: there is no stage 'Location'");
    world.StepSeconds(3.0);
    EXPECT_TRUE(canvas->activeSelf());
    // This also needs the canvas above the text to be active, not just the text itself.
    EXPECT_TRUE(error->gameObject().activeInHierarchy());
    EXPECT_EQ(error->text(), "The game cannot start: there is no stage 'Location'");
    manager->DeactivateCanvas();  // nothing hides the reason
    EXPECT_TRUE(canvas->activeSelf());
}

TEST_F(LoadingScreen, ALongReasonIsCutToAFewLinesBetweenCharacters) {
    const std::string ascii(300, 'x');
    std::string accented;
    while (accented.size() < 300) accented += "\xC3\xA9";  // é, two bytes each
    // The leading x makes the two-byte characters start at odd offsets, so the byte limit falls
    // between the two halves of one. The whole character is then dropped, which is why the
    // expected text is one byte shorter.
    const std::string odd = "x" + accented;                // puts the cut inside a character
    const struct {
        std::string reason;
        // A reason of exactly the limit is shown whole; the ellipsis marks text that was cut and
        // comes on top of the limit.
        std::string shown;
    } cases[] = {
        {"short", "short"},
        {std::string(LoadingManager::kErrorTextBytes, 'x'), std::string(LoadingManager::kErrorTextBytes, 'x')},
        {ascii, ascii.substr(0, LoadingManager::kErrorTextBytes) + "\u2026"},
        {odd, odd.substr(0, LoadingManager::kErrorTextBytes - 1) + "\u2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason.size());
        manager->ShowError(c.reason);
        EXPECT_EQ(error->text(), c.shown);
    }
}

TEST(GameLoadingOperation, ReportsOfOneOrMoreMarkItDoneAsOne) {
    const struct {
        float report;
        float stored;
        bool done;
    } cases[] = {{0.5f, 0.5f, false}, {0.99f, 0.99f, false}, {1.f, 1.f, true}, {1.5f, 1.f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        TestWorld world;
        GameLoadingOperation op;
        std::vector<float> raised;
        engine::Disposable token = op.OnProgressChange.Subscribe([&](float p) { raised.push_back(p); });
        op.SetProgress(c.report);
        EXPECT_FLOAT_EQ(op.Progress(), c.stored);
        EXPECT_EQ(op.IsDone(), c.done);
        // Subscribers get the stored value, not the reported one: a report of 1.5 raises 1, and
        // does so once.
        EXPECT_EQ(raised, std::vector<float>{c.stored});
    }
}
