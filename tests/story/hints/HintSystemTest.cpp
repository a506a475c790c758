// Pointers over targets, their screen-edge pointers, and controls raised above the dim.
#include "HintsFixture.h"

using namespace game;
using namespace hintstest;

TEST_F(Hints, AnEmptyServiceHasNoPointersAndNoScreenPointers) {
    Target& target = MakeTarget("Tree");
    EXPECT_TRUE(hints->GetActiveHintPointers().empty());
    EXPECT_EQ(EdgePointer(target.transform()), nullptr);
    hints->ClearAllHintPointers();
    EXPECT_EQ(closed, 0);
}

TEST_F(Hints, APointerIsLinkedBothWaysAndShowsAScreenPointer) {
    Target& target = MakeTarget("Tree");
    HintPointer* pointer = hints->AddHintPointer(target);
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->Hintable(), &target);
    EXPECT_EQ(target.pointer.Get(), pointer);
    EXPECT_EQ(hints->GetActiveHintPointers(), std::vector<HintPointer*>{pointer});
    EXPECT_NE(EdgePointer(target.transform()), nullptr);
}

TEST_F(Hints, ASecondPointerForATargetClosesTheFirstOnce) {
    Target& target = MakeTarget("Tree");
    HintPointer* first = hints->AddHintPointer(target);
    HintPointer* second = hints->AddHintPointer(target);
    world.Step();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(target.pointer.Get(), second);
    EXPECT_NE(first, second);
    EXPECT_EQ(hints->GetActiveHintPointers(), std::vector<HintPointer*>{second});
    EXPECT_EQ(LivePointers(), 1u);
    EXPECT_NE(EdgePointer(target.transform()), nullptr);
}

TEST_F(Hints, ClearingClosesEveryLinkedPointerAndLeavesBarePointersTracked) {
    Target& a = MakeTarget("A");
    Target& b = MakeTarget("B");
    Target& c = MakeTarget("C");
    engine::Transform& marker = world.Create("Marker").transform();
    for (Target* t : {&a, &b, &c}) hints->AddHintPointer(*t);
    HintPointer* bare = hints->AddHintPointer(marker);

    hints->ClearAllHintPointers();
    world.Step();

    EXPECT_EQ(closed, 3);
    for (Target* t : {&a, &b, &c}) {
        EXPECT_FALSE(t->pointer) << t->gameObject().GetName();
        EXPECT_EQ(EdgePointer(t->transform()), nullptr) << t->gameObject().GetName();
    }
    EXPECT_EQ(hints->GetActiveHintPointers(), std::vector<HintPointer*>{bare});
    EXPECT_NE(EdgePointer(marker), nullptr);

    // Only RemoveHintPointer ends a bare pointer, and it reports nothing.
    hints->RemoveHintPointer(bare, &marker);
    world.Step();
    EXPECT_EQ(closed, 3);
    EXPECT_TRUE(hints->GetActiveHintPointers().empty());
    EXPECT_EQ(EdgePointer(marker), nullptr);
    EXPECT_EQ(LivePointers(), 0u);
}

TEST_F(Hints, ABarePointerThatClosesItselfTakesItsScreenPointerAlong) {
    engine::Transform& marker = world.Create("Marker").transform();
    HintPointer* bare = hints->AddHintPointer(marker);
    bare->Close();
    world.Step();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(hints->GetActiveHintPointers().empty());
    EXPECT_EQ(EdgePointer(marker), nullptr);
}

TEST_F(Hints, PointersOfDestroyedTargetsAreClearedWithoutTouchingTheTargets) {
    Target& gone = MakeTarget("Felled tree");
    Target& kept = MakeTarget("Stone");
    HintPointer* orphan = hints->AddHintPointer(gone);
    hints->AddHintPointer(kept);
    engine::Ref<HintPointer> orphanRef(orphan);
    world.scene().Destroy(gone.gameObject());
    world.Step();
    ASSERT_TRUE(orphanRef);  // the target went, its pointer stayed

    hints->ClearAllHintPointers();
    world.Step();

    EXPECT_EQ(closed, 2);
    EXPECT_FALSE(orphanRef);
    EXPECT_FALSE(kept.pointer);
    EXPECT_TRUE(hints->GetActiveHintPointers().empty());
}

TEST_F(Hints, APointerDestroyedFromOutsideDropsOutOfTheActiveList) {
    Target& target = MakeTarget("Tree");
    HintPointer* pointer = hints->AddHintPointer(target);
    world.scene().Destroy(pointer->gameObject());
    world.Step();
    EXPECT_TRUE(hints->GetActiveHintPointers().empty());
    hints->ClearAllHintPointers();
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(EdgePointer(target.transform()), nullptr);
}

TEST_F(Hints, RaisingAButtonFadesTheDimInOnceAndSortsTheButtonJustAboveIt) {
    engine::GameObject& button = Button("PlainButton");
    hints->ActivateHintDimButton(&button, true);
    world.StepSeconds(0.15);
    hints->ActivateHintDimButton(&button, true);  // already raised: the fade goes on undisturbed
    EXPECT_GT(Dim().alpha(), 0.f);
    world.StepSeconds(0.2);

    EXPECT_TRUE(Dim().gameObject().activeSelf());
    EXPECT_FLOAT_EQ(Dim().alpha(), 1.f);
    auto* canvas = button.GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->overrideSorting());
    EXPECT_EQ(canvas->sortingOrder(), 101);
    EXPECT_NE(button.GetComponent<engine::GraphicRaycaster>(), nullptr);
    EXPECT_EQ(button.GetComponent<engine::Button>()->onClick.GetListenerCount(), 1u);
}

TEST_F(Hints, TappingTheRaisedButtonHidesTheDimAtOnceAndTakesBackOnlyWhatTheRaiseAdded) {
    struct Case {
        const char* button;
        bool keepsCanvas;
        bool overrideSorting;
        int sortingOrder;
    };
    for (const Case& c : {Case{"PlainButton", false, false, 0}, Case{"CanvasButton", true, false, 5}}) {
        SCOPED_TRACE(c.button);
        engine::GameObject& button = Button(c.button);
        hints->ActivateHintDimButton(&button, true);
        world.StepSeconds(0.5);
        button.GetComponent<engine::Button>()->Press();

        EXPECT_FALSE(Dim().gameObject().activeSelf());
        auto* canvas = button.GetComponent<engine::Canvas>();
        EXPECT_EQ(canvas != nullptr, c.keepsCanvas);
        EXPECT_EQ(button.GetComponent<engine::GraphicRaycaster>() != nullptr, c.keepsCanvas);
        if (canvas) {
            EXPECT_EQ(canvas->overrideSorting(), c.overrideSorting);
            EXPECT_EQ(canvas->sortingOrder(), c.sortingOrder);
        }
        EXPECT_EQ(button.GetComponent<engine::Button>()->onClick.GetListenerCount(), 0u);

        // Raised again later, it is raised (and lowered) just the same.
        hints->ActivateHintDimButton(&button, true);
        EXPECT_TRUE(Dim().gameObject().activeSelf());
        EXPECT_EQ(button.GetComponent<engine::Canvas>()->sortingOrder(), 101);
        hints->ActivateHintDimButton(&button, false);
        EXPECT_EQ(button.GetComponent<engine::Canvas>() != nullptr, c.keepsCanvas);
    }
}

TEST_F(Hints, LoweringAButtonHidesTheDimEvenWhileAnotherElementIsRaised) {
    hints->ActivateHintDim(&Button("Label"), true, true);
    hints->ActivateHintDimButton(&Button("PlainButton"), true);
    hints->ActivateHintDimButton(&Button("PlainButton"), false);
    EXPECT_FALSE(Dim().gameObject().activeSelf());
    EXPECT_NE(Button("Label").GetComponent<engine::Canvas>(), nullptr);
}

TEST_F(Hints, AnObjectWithoutAButtonOrNoObjectIsNotRaised) {
    hints->ActivateHintDimButton(&Button("Label"), true);
    hints->ActivateHintDimButton(nullptr, true);
    hints->ActivateHintDim(nullptr, true, true);
    EXPECT_FALSE(Dim().gameObject().activeSelf());
    EXPECT_EQ(Button("Label").GetComponent<engine::Canvas>(), nullptr);
}

TEST_F(Hints, AnElementLoweredWithTheDimFadesItOutBeforeHidingIt) {
    engine::GameObject& label = Button("Label");
    hints->ActivateHintDim(&label, true, true);
    world.StepSeconds(0.5);
    ASSERT_FLOAT_EQ(Dim().alpha(), 1.f);
    EXPECT_EQ(label.GetComponent<engine::Canvas>()->sortingOrder(), 101);

    hints->ActivateHintDim(&label, false, true);
    EXPECT_EQ(label.GetComponent<engine::Canvas>(), nullptr);
    world.StepSeconds(0.15);
    EXPECT_TRUE(Dim().gameObject().activeSelf());
    EXPECT_LT(Dim().alpha(), 1.f);
    world.StepSeconds(0.2);
    EXPECT_FALSE(Dim().gameObject().activeSelf());
}

TEST_F(HintsWithThePlainFactory, AFactoryWithoutAPointerTemplateGivesNoPointerAndSaysSo) {
    testsupport::LogCapture::ExpectError("A template reference is empty");
    testsupport::LogCapture::ExpectError("Cannot instantiate a missing template");
    ASSERT_TRUE(Load());
    world.Step();
    Target& target = world.CreateWith<Target>("Tree");
    EXPECT_EQ(Find<HintSystem>().AddHintPointer(target), nullptr);
    EXPECT_FALSE(target.pointer);
    EXPECT_TRUE(Find<HintSystem>().GetActiveHintPointers().empty());
}
