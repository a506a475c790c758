/*
 * Builds a small scene with a link button and a parental gate, and checks when an address is
 * launched, what a question may look like and how a wrong answer plays out. The fixture swaps in
 * its own process launcher, so a launch only adds an argument list to `launched`. Make builds the
 * scene from a template, and MakeWithGateFound also shows and closes the gate once so that the
 * static Show can find it later while it is hidden. The tests call the press methods directly,
 * step the world where time matters, and read results from the texts and active flags.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "../ShellTestScene.h"
#include "core/net/OpenURLController.h"
#include "core/net/ParentalGateController.h"
#include "engine/assets/Instantiate.h"
#include "engine/platform/Process.h"
#include "engine/ui/Text.h"

using namespace game;
using shelltest::ShellTest;

namespace {

// A privacy-policy button and, unless left out, the parental gate of the scene (hidden), with
// three answer buttons and a "try again" line.
class OutsideLink : public ShellTest {
protected:
    OutsideLink() {
        world.engine().GetSystem<engine::ProcessLauncher>().SetLauncher([this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });
    }
    void Make(bool useGate, bool platform, bool withGate = true) {
        // The flags are baked into the template text, so a reused path would bring back the first
        // call's settings. In a test that calls Make twice the paths are Links1 and Links2.
        const std::string path = "Links" + std::to_string(++made);  // templates are cached by path
        WriteTemplate(path, std::string(R"({"rect": {}, "components": {"Canvas": {}}, "children": [
            {"name": "Privacy", "rect": {}, "components": {"OpenURLController": {
                "url": "https://example.com/privacy", "androidUrl": "https://example.com/privacy-android",
                "iosUrl": "https://example.com/privacy-ios",
                "plarformDependency": )") + (platform ? "true" : "false") +
                                          R"(, "useParentalGate": )" + (useGate ? "true" : "false") + "}}}" +
                                          (withGate ? R"(,
            {"name": "Gate", "rect": {}, "components": {"ParentalGateController": {
                "myRoot": "#root", "mathQuestion": "#question", "buttonAnswers": ["#a0", "#a1", "#a2"], "tryAgain": "#again"}},
             "children": [{"name": "Root", "id": "root", "active": false, "rect": {}, "children": [
                 {"name": "Question", "id": "question", "rect": {}, "components": {"Text": {}}},
                 {"name": "A0", "id": "a0", "rect": {}, "components": {"Text": {}}},
                 {"name": "A1", "id": "a1", "rect": {}, "components": {"Text": {}}},
                 {"name": "A2", "id": "a2", "rect": {}, "components": {"Text": {}}},
                 {"name": "Again", "id": "again", "rect": {}, "components": {"Text": {}}}]}]})"
                                                   : "") +
                                          "]}");
        root = engine::Instantiate(engine::Assets::LoadTemplate(path));
        link = root->Find("Privacy")->GetComponent<OpenURLController>();
        // Without a gate the `gate` pointer keeps its earlier value. After a rebuild with withGate
        // false it must not be used, because the object behind it may already be destroyed.
        if (withGate) {
            gate = root->Find("Gate")->GetComponent<ParentalGateController>();
            gate->gameObject().SetActive(false);
        }
        world.Step();
    }
    // The gate is found among active objects: it is on when the scene starts and hidden after.
    void MakeWithGateFound(bool useGate, bool platform) {
        Make(useGate, platform);
        gate->gameObject().SetActive(true);
        // A failed ASSERT leaves only this helper, not the test that called it, so the lines after
        // the call would still run.
        ASSERT_TRUE(ParentalGateController::Show(nullptr));
        gate->OnPressClose();
    }
    std::string Label(int i) const { return root->Find("Gate/Root/A" + std::to_string(i))->GetComponent<engine::Text>()->text(); }
    std::pair<int, int> Question() const {
        int a = 0, b = 0;
        // "7 x 8 = ?" gives {7, 8}. A text in another form leaves zeros, which the lower bound of
        // 2 in the question test then rejects.
        std::sscanf(root->Find("Gate/Root/Question")->GetComponent<engine::Text>()->text().c_str(), "%d x %d = ?", &a, &b);
        return {a, b};
    }
    bool TryAgainShown() const { return root->Find("Gate/Root/Again")->activeSelf(); }
    // Stepping to the next of the three buttons is wrong whatever the right index is: 0 gives 1,
    // and 2 wraps round to 0.
    int WrongIndex() const { return (gate->RightAnswerIndex() + 1) % 3; }

    int made = 0;
    engine::GameObject* root = nullptr;
    OpenURLController* link = nullptr;
    ParentalGateController* gate = nullptr;
    std::vector<std::vector<std::string>> launched;
};

using Argv = std::vector<std::vector<std::string>>;

} // namespace

TEST_F(OutsideLink, WithoutTheGateAPressOpensTheAddressAtOnce) {
    struct Case {
        bool platform;
        const char* opened;
    };
    for (const Case& c : {Case{false, "https://example.com/privacy"}, Case{true, "https://example.com/privacy-android"}}) {
        SCOPED_TRACE(c.opened);
        launched.clear();
        Make(false, c.platform, false);
        EXPECT_EQ(link->GetUrl(), c.opened);
        link->OnPressedPrivacyPolicy();
        EXPECT_EQ(launched, (Argv{{"xdg-open", c.opened}}));
        // The next round builds its own scene, so this one is removed first and only one link is
        // alive at a time.
        world.scene().DestroyNow(*root);
    }
}

TEST_F(OutsideLink, BehindTheGateOnlyARightAnswerOpensTheAddressOnce) {
    MakeWithGateFound(true, false);
    link->OnPressedPrivacyPolicy();
    EXPECT_TRUE(gate->gameObject().activeSelf());
    EXPECT_TRUE(root->Find("Gate/Root")->activeSelf());
    EXPECT_FALSE(TryAgainShown());

    // A wrong answer must leave the gate open with the "try again" line showing, so the right
    // answer below can be given without pressing the link again.
    gate->OnPressedAnswer(WrongIndex());
    EXPECT_TRUE(launched.empty());
    EXPECT_TRUE(TryAgainShown());
    EXPECT_TRUE(gate->gameObject().activeSelf());

    gate->OnPressedAnswer(gate->RightAnswerIndex());
    // Comparing the whole list also proves the count: a second launch, or one made by the wrong
    // answer, would add an entry.
    EXPECT_EQ(launched, (Argv{{"xdg-open", "https://example.com/privacy"}}));
    EXPECT_FALSE(gate->gameObject().activeSelf());
}

TEST_F(OutsideLink, ClosingTheGateCallsNoHandlerAndASceneWithoutAGateOpensNothing) {
    MakeWithGateFound(true, false);
    int calls = 0;
    ASSERT_TRUE(ParentalGateController::Show([&](bool) { ++calls; }));
    gate->OnPressClose();
    EXPECT_FALSE(gate->gameObject().activeSelf());
    ASSERT_TRUE(ParentalGateController::Show([&](bool) { ++calls; }));  // found again while hidden
    ParentalGateController::Hide();
    EXPECT_FALSE(gate->gameObject().activeSelf());
    EXPECT_EQ(calls, 0);

    // From here on there is no gate at all. Show has to return false and drop its handler, and
    // Hide has to cope with having nothing to hide.
    world.scene().DestroyNow(*root);
    world.Step();
    EXPECT_FALSE(ParentalGateController::Show([&](bool) { ++calls; }));
    ParentalGateController::Hide();
    // The link asks for a gate that the scene lacks. It must stay shut then, not fall back to
    // opening the address directly.
    Make(true, false, false);
    link->OnPressedPrivacyPolicy();
    EXPECT_TRUE(launched.empty());
    EXPECT_EQ(calls, 0);
}

TEST_F(OutsideLink, QuestionsUseOneDigitFactorsAndHideTheRightAnswerAmongDistinctOnes) {
    MakeWithGateFound(false, false);
    int rightIsSmallest = 0, rightIsLargest = 0;
    std::set<int> rightPositions;
    const int questions = 200;
    for (int q = 0; q < questions; ++q) {
        ParentalGateController::Show(nullptr);
        const auto [a, b] = Question();
        ASSERT_GE(a, 2);
        ASSERT_LE(a, 9);
        ASSERT_GE(b, 2);
        ASSERT_LE(b, 9);
        std::set<int> labels;
        for (int i = 0; i < 3; ++i) {
            const int shown = std::stoi(Label(i));
            EXPECT_GT(shown, 0);
            // Both sides are yes-or-no values that must agree. For 3 x 4 with right index 1, label
            // 1 has to be 12 and labels 0 and 2 must not be.
            EXPECT_EQ(shown == a * b, i == gate->RightAnswerIndex()) << "label " << i << " of " << a << " x " << b;
            labels.insert(shown);
        }
        EXPECT_EQ(labels.size(), 3u);
        // The set is sorted, so its first and last elements are the smallest and largest labels.
        // Each comparison adds 0 or 1 to its tally.
        rightIsSmallest += *labels.begin() == a * b;
        rightIsLargest += *labels.rbegin() == a * b;
        rightPositions.insert(gate->RightAnswerIndex());
    }
    // Neither the smallest nor the largest number gives the answer away.
    EXPECT_LT(rightIsSmallest, questions * 2 / 3);
    // The limit is 200 * 2 / 3 = 133 in whole numbers, while an even spread over three ranks would
    // give about 67, which leaves wide room for chance.
    EXPECT_LT(rightIsLargest, questions * 2 / 3);
    EXPECT_EQ(rightPositions.size(), 3u);
}

TEST_F(OutsideLink, AWrongAnswerReportsFalseShakesForASecondAndAsksAgain) {
    MakeWithGateFound(false, false);
    std::vector<bool> answers;
    ParentalGateController::Show([&](bool right) { answers.push_back(right); });
    const float restX = gate->transform().localPosition().x;
    gate->OnPressedAnswer(WrongIndex());
    EXPECT_EQ(answers, std::vector<bool>{false});
    float widest = 0.f;
    bool askedAgain = false;
    // Taken after the wrong answer, so the loop shows that the old question and its button order
    // stay in place while the gate shakes.
    const auto first = std::make_pair(Question(), gate->RightAnswerIndex());
    for (int frame = 0; frame < 60; ++frame) {  // just under a second
        world.Step();
        widest = std::max(widest, std::fabs(gate->transform().localPosition().x - restX));
        askedAgain |= std::make_pair(Question(), gate->RightAnswerIndex()) != first;
    }
    EXPECT_GT(widest, 3.f);
    // The shake may reach 4 units to either side of the rest position; the small extra only
    // absorbs float rounding.
    EXPECT_LE(widest, 4.f + 1e-4f);
    EXPECT_FALSE(askedAgain);
    world.StepSeconds(0.1);
    EXPECT_FLOAT_EQ(gate->transform().localPosition().x, restX);
    EXPECT_TRUE(gate->gameObject().activeSelf());
    // The index is read again here because the question may have changed after the shake. The
    // handler given to Show must have outlived the wrong answer to receive this second call.
    gate->OnPressedAnswer(gate->RightAnswerIndex());
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
}
