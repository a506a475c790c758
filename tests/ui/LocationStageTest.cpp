// The camp stage's taps: one bubble at a time, a second tap on its object acting as the bubble's
// tap, and a mining order or, without the tool, the hint that offers one.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "characters/CharacterView.h"
#include "core/ICharacterView.h"
#include "core/LocalizationManager.h"
#include "core/camera/CameraController2.h"
#include "data/hints/IHintSystem.h"
#include "data/items/CharacterProfile.h"
#include "data/records/CharacterData.h"
#include "data/saves/PlayerLogic.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/ui/CanvasGroup.h"
#include "location/ObjectSelectorLocation.h"
#include "location/ResourceView.h"
#include "location/Stage3d.h"
#include "tests/location/StageFakes.h"
#include "ui/camp/LocationStage.h"

using namespace game;

namespace {

// The player service with the two answers the taps need: whether the tool is there, and the
// orders asked for (refused, so nothing else of the service runs).
class TestLogic : public PlayerLogic {
public:
    // The tool is handed out with either answer, because the stage needs to know which one is
    // missing to ask for the hint.
    bool ExistRequiredTool(const IResource&, const EquipmentItemProfile*& tool, bool) const override {
        tool = requiredTool;
        return hasTool;
    }
    CharacterData* GetFirstWoundedCharacter() const override { return wounded; }
    // The order that works `busy`: only ever compared, never read.
    IOrder2* ObjectInOrder(const engine::Transform* tr) const override {
        // The address of `hasTool` serves as a distinct pointer that is not null. The check on
        // `tr` matters because `busy` is null by default, and a null transform would otherwise
        // count as being in an order.
        return tr && tr == busy ? reinterpret_cast<IOrder2*>(const_cast<bool*>(&hasTool)) : nullptr;
    }
    void SendOrderSelectEvent(IOrder2* order) override { selected.push_back(order); }
    const engine::Transform* busy = nullptr;
    std::vector<IOrder2*> selected;
    IOrder2* CreateOrder(Order2Type type, const std::vector<std::any>& prms) override {
        // Keeps the order's type and only the number of its parameters. The null returned below
        // means that no order was made.
        orders.push_back({type, prms.size()});
        return nullptr;
    }
    struct Asked {
        Order2Type type;
        size_t prms;
    };
    bool hasTool = true;
    CharacterData* wounded = nullptr;
    // An address to compare with and nothing more: no EquipmentItemProfile lives there, so it must
    // not be read through.
    const EquipmentItemProfile* requiredTool = reinterpret_cast<const EquipmentItemProfile*>(&hasTool);
    std::vector<Asked> orders;
};

// Only the missing-tool hint leaves a trace here. The other hints do nothing, and the getters
// answer with null or an empty list, so code under test must cope with having no pointers and no
// dim.
class TestHints : public engine::Component, public IHintSystem {
public:
    // The events are returned by reference and so have to be members that live as long as this
    // component.
    engine::Event<BuildingMenuPopup*>& OnBuildingMenuOpened() override { return menuOpened; }
    engine::Event<BuildingPopup*, BuildingView*>& OnBuildingPopupOpened() override { return popupOpened; }
    engine::Event<>& OnHintPointerClosed() override { return pointerClosed; }
    engine::CanvasGroup* HintDim() const override { return nullptr; }
    void ActivateHintDimButton(engine::GameObject*, bool) override {}
    HintPointer* AddHintPointer(IHintable&) override { return nullptr; }
    HintPointer* AddHintPointer(engine::Transform&) override { return nullptr; }
    void ClearAllHintPointers() override {}
    void RemoveHintPointer(HintPointer*, engine::Transform*) override {}
    std::vector<HintPointer*> GetActiveHintPointers() const override { return {}; }
    ScreenPointer* GetScreenPointer(engine::Transform&) const override { return nullptr; }
    // The hint is not answered here. The callback is kept so that a test can call it later with
    // the player's choice, or leave it unanswered.
    void ShowNoEquipmentHint(const EquipmentItemProfile* tool, ChoiceCallback callback) override {
        equipmentHints.push_back(tool);
        lastCallback = std::move(callback);
    }
    void ShowNoWeaponHint(const CharacterProfile*, const BattleWeaponItemProfile*, ChoiceCallback) override {}
    void ShowNoItemHint(const ItemProfile*, ItemChoiceCallback, std::string) override {}
    void ShowNoItemHint(EquipmentType, ItemChoiceCallback, std::string) override {}
    void ShowNoResourcesHint(const std::vector<ItemPtr>&, ChoiceCallback) override {}
    void ShowNoResourcesHintForCastleRepair(const ItemPtr&, ChoiceCallback) override {}
    void ShowCharacterHealHint(CharacterView*, std::function<void()>) override {}
    void ShowCharacterMapHealHint(const CharacterProfile*, ChoiceCallback) override {}

    engine::Event<BuildingMenuPopup*> menuOpened;
    engine::Event<BuildingPopup*, BuildingView*> popupOpened;
    engine::Event<> pointerClosed;
    std::vector<const EquipmentItemProfile*> equipmentHints;
    ChoiceCallback lastCallback;
};

// A camp character as the selector hands it over.
class TestCharacter : public engine::Component, public ICharacterView {
public:
    const std::string& Id() const override { return id; }
    void SetProfile(const CharacterProfile&) override {}
    void Setup(IPlayerData*, IGameData*, IPlayerLogic*) override {}
    void SetStatusPopup(BasePopup*) override {}
    std::string id = "id-character-test";
};

// Members are destroyed in reverse order, so the asset root declared first is still in place while
// the world and its objects go.
struct TapWorld {
    engine::ScopedAssetRoot assets{BRAMBLEHOLT_ASSETS_DIR};
    testsupport::TestWorld world;
    stagetest::TestFactory* factory = nullptr;
    TestLogic* logic = nullptr;
    TestHints* hints = nullptr;
    LocationStage* stage = nullptr;
    std::vector<std::shared_ptr<const engine::TemplateAsset>> templates;

    TapWorld() {
        engine::GameObject& texts = world.Create("LocalizationManager");
        // Switched off while the component is added, so that the manager first starts when its
        // table is set.
        texts.SetActive(false);
        texts.AddComponent<LocalizationManager>()->languagesData = engine::TextAssetRef("Localization/Localization");
        texts.SetActive(true);
        factory = &world.CreateWith<stagetest::TestFactory>("Factory");
        logic = &world.CreateWith<TestLogic>("PlayerDataAndLogic");
        hints = &world.CreateWith<TestHints>("Hints");
        stage = &world.CreateWith<LocationStage>("Location_2d");
        // The one TestLogic fills two of the service places. The last place, the game controller,
        // stays empty, and tests that need it call SetServices again.
        stage->SetServices(logic, logic, factory, hints, nullptr);
        // Lets the stage start before the first tap reaches it.
        world.Step();
    }
    ~TapWorld() { engine::Assets::ClearCache(); }

    // Builds a resource from a small template, as the game's own objects are built. The name is
    // pasted into the JSON as it is, so it must hold no quotes or backslashes.
    ResourceView* Resource(const std::string& name, engine::Vector3 at) {
        templates.push_back(engine::TemplateAsset::Parse(R"({"name": ")" + name + R"(", "components": {"ResourceView": {}}})",
                                                         "Test/" + name, name + ".json"));
        engine::Placement placement;
        placement.position = at;
        return engine::Instantiate(*templates.back(), placement)->GetComponent<ResourceView>();
    }
    // Taps whatever the one open bubble is.
    void TapBubble() {
        auto open = factory->OpenBubbles();
        // On a failed count this returns without tapping, but the calling test goes on.
        ASSERT_EQ(open.size(), 1u);
        open[0]->clicked.Invoke();
    }
};

} // namespace

// The same call is made three times and means something different by what is open: with no bubble
// it opens one, with this object's bubble open it asks for the mining order and closes the bubble,
// and then it opens one again.
TEST(LocationStageTaps, ATapOpensOneBubbleAndTheSecondTapOnItsObjectActsAsTheBubble) {
    TapWorld w;
    ResourceView* tree = w.Resource("Tree_01", {2, 0, 3});
    w.stage->OnResourceSelected(tree);
    ASSERT_EQ(w.factory->OpenBubbles().size(), 1u);
    EXPECT_EQ(w.factory->OpenBubbles()[0]->target.Get(), &tree->transform());
    EXPECT_EQ(w.stage->OpenBubbleTarget(), &tree->transform());
    EXPECT_TRUE(w.logic->orders.empty()) << "the first tap only offers the work";

    w.stage->OnResourceSelected(tree);
    ASSERT_EQ(w.logic->orders.size(), 1u);
    EXPECT_EQ(w.logic->orders[0].type, Order2Type::Mining);
    EXPECT_EQ(w.logic->orders[0].prms, 1u);
    EXPECT_TRUE(w.factory->OpenBubbles().empty()) << "the bubble goes with its tap";
    EXPECT_EQ(w.stage->OpenBubble(), nullptr);

    // A third tap starts over with a new bubble, not a second order.
    w.stage->OnResourceSelected(tree);
    EXPECT_EQ(w.logic->orders.size(), 1u);
    EXPECT_EQ(w.factory->OpenBubbles().size(), 1u);
}

// A hint pointing at a resource lights the bubble its tap opens, once; the next one is plain.
TEST(LocationStageTaps, AHintedResourceLightsTheBubbleItsTapOpensOnce) {
    TapWorld w;
    ResourceView* tree = w.Resource("Tree_01", {2, 0, 3});
    // The request lies on the resource and is used up when the bubble opens, which is why the flag
    // reads false right after the tap.
    tree->SetShowInteractionHint(true);
    w.stage->OnResourceSelected(tree);
    ASSERT_EQ(w.factory->OpenBubbles().size(), 1u);
    EXPECT_TRUE(w.factory->OpenBubbles()[0]->highlighted);
    EXPECT_FALSE(tree->ShowInteractionHint());
    // Needed between the taps: with the bubble still open, the next tap would count as the
    // bubble's own and ask for an order instead of opening a plain bubble.
    w.stage->DeselectAll();
    w.stage->OnResourceSelected(tree);
    ASSERT_EQ(w.factory->OpenBubbles().size(), 1u);
    EXPECT_FALSE(w.factory->OpenBubbles()[0]->highlighted);
}

TEST(LocationStageTaps, ATapOnAResourceInAnOrderSelectsThatOrderAndOpensNoBubble) {
    TapWorld w;
    ResourceView* tree = w.Resource("Tree_01", {2, 0, 3});
    ResourceView* rock = w.Resource("Rock_01", {-2, 0, 3});
    // Opens a bubble elsewhere first, so the test can see that a tap on a busy object also closes
    // what was open.
    w.stage->OnResourceSelected(rock);
    ASSERT_EQ(w.factory->OpenBubbles().size(), 1u);
    // Set only now, so from here the logic reports an order for the tree while the rock stays
    // free.
    w.logic->busy = &tree->transform();

    w.stage->OnResourceSelected(tree);
    ASSERT_EQ(w.logic->selected.size(), 1u);
    EXPECT_EQ(w.logic->selected[0], w.logic->ObjectInOrder(&tree->transform()));
    EXPECT_TRUE(w.factory->OpenBubbles().empty()) << "the rock's bubble is gone, and the tree gets none";
    // Had the first tap quietly opened a bubble, this one would act as its tap and an order would
    // show up.
    w.stage->OnResourceSelected(tree);
    EXPECT_TRUE(w.logic->orders.empty()) << "no second order on it";
}

TEST(LocationStageTaps, AnotherObjectReplacesTheBubbleAndADeselectClosesIt) {
    TapWorld w;
    ResourceView* tree = w.Resource("Tree_01", {2, 0, 3});
    ResourceView* rock = w.Resource("Rock_01", {-4, 0, 1});
    w.stage->OnResourceSelected(tree);
    // The open bubble belongs to the tree, so this tap must not be taken for its second tap. It
    // only moves the bubble to the rock.
    w.stage->OnResourceSelected(rock);
    auto open = w.factory->OpenBubbles();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]->target.Get(), &rock->transform());
    EXPECT_TRUE(w.logic->orders.empty()) << "switching objects acts on neither";

    w.stage->DeselectAll();
    EXPECT_TRUE(w.factory->OpenBubbles().empty());
    EXPECT_EQ(w.stage->OpenBubble(), nullptr);
    // Without the deselect this would be the rock's second tap and would ask for an order. An
    // empty order list shows that the stage forgot the earlier target.
    w.stage->OnResourceSelected(rock);
    EXPECT_TRUE(w.logic->orders.empty()) << "after a deselect the tap opens a bubble again";
}

TEST(LocationStageTaps, TheBubbleTapOrdersTheWorkOrAsksTheHintsForTheMissingTool) {
    // An answered hint starts the work only with choice 1 and success together: (1, true) gives
    // one order, while (1, false) and (0, true) give none.
    struct Case {
        const char* what;
        bool hasTool;
        int hintChoice;     // -1: the hint is not answered
        bool hintSuccess;
        size_t orders;
        size_t hints;
    };
    const Case cases[] = {
        {"with the tool the order is asked for at once", true, -1, false, 1, 0},
        {"without it the hint offers the tool", false, -1, false, 0, 1},
        {"the tool bought from the hint starts the work", false, 1, true, 1, 1},
        {"coins too short for the tool start nothing", false, 1, false, 0, 1},
        {"going to fetch the tool starts nothing", false, 0, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TapWorld w;
        // In the case where the tool is bought this stays false through the answer, so the
        // expected one order and one hint also show that the stage does not ask for the tool a
        // second time.
        w.logic->hasTool = c.hasTool;
        ResourceView* tree = w.Resource("Tree_01", {2, 0, 3});
        w.stage->OnResourceSelected(tree);
        w.TapBubble();
        if (c.hintChoice >= 0) {
            // Stops the case if no hint was asked for, as there would be no callback to call.
            ASSERT_TRUE(w.hints->lastCallback);
            w.hints->lastCallback(c.hintChoice, c.hintSuccess);
        }
        EXPECT_EQ(w.logic->orders.size(), c.orders);
        // Fatal on purpose, because the check below reads the first element.
        ASSERT_EQ(w.hints->equipmentHints.size(), c.hints);
        if (c.hints) {
            EXPECT_EQ(w.hints->equipmentHints[0], w.logic->requiredTool);
        }
    }
}

TEST(LocationStageTaps, ACharacterTakesTheBubbleOverAndItsSecondTapOpensItsScreen) {
    TapWorld w;
    ResourceView* tree = w.Resource("Tree_01", {2, 0, 3});
    auto& character = w.world.CreateWith<TestCharacter>("id-character-test");
    w.stage->OnResourceSelected(tree);
    // The bubble passes from a resource to a character, so both kinds of object share the one open
    // bubble. The character becomes the selected one with this first tap, before its screen opens.
    w.stage->OnCharacterSelected(&character);
    auto open = w.factory->OpenBubbles();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]->target.Get(), &character.transform());
    EXPECT_EQ(w.stage->SelectedCharacter(), &character);
    EXPECT_EQ(w.factory->characterPopups, 0);

    // For a character the second tap opens its screen where a resource would get an order. The
    // bubble closes in the same way.
    w.stage->OnCharacterSelected(&character);
    EXPECT_EQ(w.factory->characterPopups, 1);
    EXPECT_TRUE(w.factory->OpenBubbles().empty());
    EXPECT_TRUE(w.logic->orders.empty());
    w.stage->DeselectAll();
    EXPECT_EQ(w.stage->SelectedCharacter(), nullptr);
}

// The head-up display shown and hidden for cutscenes: the stage group, the top row and the other
// group beside the stage's parent fade from the far end only; the order strip switches at once;
// interactions switch the selector and the camera's panning.
TEST(LocationStageDisplay, ShowsAndHidesItsGroupsAndSwitchesTheInteractions) {
    // The stage finds its own group and the order strip through the "#" references to the ids in
    // this template. MainScreen and TopRow are not wired to it; they sit beside StageRoot, the
    // stage's parent, and that place in the tree has to be kept.
    constexpr const char* kUi = R"({"name": "Screen", "children": [
        {"name": "StageRoot", "children": [
            {"name": "Location_2d", "id": "stage", "components": {"CanvasGroup": {},
                "LocationStage": {"_canvasGroup": "#stage", "_ordersPanel": "#orders"}},
             "children": [{"name": "Orders", "id": "orders", "components": {"CanvasGroup": {}}}]}]},
        {"name": "MainScreen", "components": {"CanvasGroup": {}}},
        {"name": "TopRow", "components": {"CanvasGroup": {"alpha": 0}}}]})";
    constexpr const char* kScene = R"({"name": "Location_3d", "components": {"Stage3d": {}}, "children": [
        {"name": "Rig", "components": {"CameraController2": {"myCamera": "#cam"}},
         "children": [{"name": "Cam", "id": "cam", "components": {"Camera": {}}}]},
        {"name": "Selector", "components": {"ObjectSelectorLocation": {}}}]})";
    engine::ScopedAssetRoot assets{BRAMBLEHOLT_ASSETS_DIR};
    testsupport::TestWorld world;
    auto ui = engine::TemplateAsset::Parse(kUi, "Test/Screen", "Screen.json");
    auto part = engine::TemplateAsset::Parse(kScene, "Test/Location_3d", "Location_3d.json");
    engine::GameObject* screen = engine::Instantiate(*ui);
    engine::GameObject* scenePart = engine::Instantiate(*part);
    auto* stage = screen->Find("StageRoot/Location_2d")->GetComponent<LocationStage>();
    // Showing, hiding and switching interactions need none of the services, so all of them are
    // null. The selector and the camera come through the 3D stage set next.
    stage->SetServices(nullptr, nullptr, nullptr, nullptr, nullptr);
    stage->SetStage3d(scenePart->GetComponent<Stage3d>());
    auto* stageGroup = screen->Find("StageRoot/Location_2d")->GetComponent<engine::CanvasGroup>();
    auto* mainScreen = screen->Find("MainScreen")->GetComponent<engine::CanvasGroup>();
    auto* topRow = screen->Find("TopRow")->GetComponent<engine::CanvasGroup>();
    auto* orders = screen->Find("StageRoot/Location_2d/Orders")->GetComponent<engine::CanvasGroup>();
    // The stage has to start before it is told to hide anything, since that is when it looks up
    // the top row.
    world.Step();

    // Taps are blocked within the call, before any fading: both groups are checked without a frame
    // in between.
    stage->SetUiVisible(false);
    EXPECT_FALSE(stageGroup->blocksRaycasts);
    EXPECT_FALSE(mainScreen->blocksRaycasts);
    // Longer than the fade of 0.2 seconds, so both groups must have arrived at exactly 0.
    world.StepSeconds(0.3);
    EXPECT_FLOAT_EQ(stageGroup->alpha(), 0.f);
    EXPECT_FLOAT_EQ(mainScreen->alpha(), 0.f);

    stage->SetUiVisible(true);
    EXPECT_TRUE(stageGroup->blocksRaycasts);
    EXPECT_TRUE(mainScreen->blocksRaycasts);
    // About half of the fade, so the value must lie strictly between the two ends. The 0.2 seconds
    // after it make 0.3 in all and bring it to 1.
    world.StepSeconds(0.1);
    EXPECT_GT(stageGroup->alpha(), 0.f);
    EXPECT_LT(stageGroup->alpha(), 1.f) << "it fades over a fifth of a second";
    world.StepSeconds(0.2);
    EXPECT_FLOAT_EQ(stageGroup->alpha(), 1.f);
    EXPECT_FLOAT_EQ(mainScreen->alpha(), 1.f);
    EXPECT_FLOAT_EQ(topRow->alpha(), 0.f) << "the top row is found when the stage starts, not before";

    // No time is stepped before either check on the strip, so a fade here would fail the test.
    stage->SetOrdersPanelVisible(false);
    EXPECT_FLOAT_EQ(orders->alpha(), 0.f);
    stage->SetOrdersPanelVisible(true);
    EXPECT_FLOAT_EQ(orders->alpha(), 1.f);

    auto* selector = scenePart->GetComponentInChildren<ObjectSelectorLocation>();
    auto* rig = scenePart->GetComponentInChildren<CameraController2>();
    stage->SetInteractionsEnabled(false);
    EXPECT_FALSE(selector->enabled());
    EXPECT_FALSE(rig->CanMove);
    stage->SetInteractionsEnabled(true);
    EXPECT_TRUE(selector->enabled());
    EXPECT_TRUE(rig->CanMove);
    // This test does not use TapWorld, so it has to empty the asset cache itself.
    engine::Assets::ClearCache();
}

// Back from a battle the camera looks at the first wounded character, once the views have
// settled; one healing inside a building has no view and the camera stays where it is.
TEST(LocationStageFocus, BackFromABattleTheCameraLooksAtTheWoundedCharacter) {
    constexpr const char* kScene = R"({"name": "Location_3d", "components": {"Stage3d": {"_charactersRoot": "#characters"}},
        "children": [
            {"name": "Rig", "components": {"CameraController2": {"myCamera": "#cam"}},
             "children": [{"name": "Cam", "id": "cam", "components": {"Camera": {}}}]},
            {"name": "Characters", "id": "characters"}]})";
    struct Case {
        const char* what;
        const char* woundedId;
        engine::Vector3 camera;
    };
    // Views are made for the characters a and b only. The id ending in c therefore has none, and
    // the camera is expected to stay at the origin.
    const Case cases[] = {
        {"the wounded one's view is found", "id-character-b", {6, 0, -2}},
        {"a wounded one without a view leaves the camera", "id-character-c", {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TapWorld w;
        auto& controller = w.world.CreateWith<stagetest::TestController>("GameController");
        auto part = engine::TemplateAsset::Parse(kScene, "Test/Location_3d", "Location_3d.json");
        engine::GameObject* scenePart = engine::Instantiate(*part);
        // Called again because TapWorld left the controller empty, and the stage reads its start
        // request from there.
        w.stage->SetServices(w.logic, w.logic, w.factory, w.hints, &controller);
        w.stage->SetStage3d(scenePart->GetComponent<Stage3d>());
        CharacterProfile a, b;
        a.SetId("id-character-a");
        b.SetId("id-character-b");
        engine::GameObject* root = scenePart->Find("Characters");
        // The other character's view comes first, so a stage that simply took the first view it
        // found would end at (-3, 0, 4) and fail.
        for (auto [profile, at] : {std::pair{&a, engine::Vector3{-3, 0, 4}}, std::pair{&b, engine::Vector3{6, 0, -2}}}) {
            engine::GameObject& view = w.world.Create(profile->Id(), root);
            view.transform().SetPosition(at);
            view.AddComponent<CharacterView>()->SetProfile(*profile);
        }
        // A separate profile object that shares only its id with the view's, so the wounded
        // character's view has to be matched by id and not by address.
        CharacterProfile woundedProfile;
        woundedProfile.SetId(c.woundedId);
        CharacterData wounded(woundedProfile);
        w.logic->wounded = &wounded;
        controller.startParam = LocationStartParamT::FocusOnWounded;
        CameraController2* rig = scenePart->GetComponentInChildren<CameraController2>();
        // A known starting point, so any move seen later comes from the stage's focus.
        rig->SetCameraPosition({0, 0, 0}, true);

        w.stage->Activate(true);
        EXPECT_EQ(controller.startParam, LocationStartParamT::None) << "the request is read once, at once";
        // The camera must not have moved after 5 frames and must have arrived after 12, so the
        // wait for the views may change only within these bounds.
        w.world.Step(5);
        EXPECT_EQ(rig->transform().position(), (engine::Vector3{0, 0, 0})) << "the views settle first";
        w.world.Step(7);
        EXPECT_EQ(rig->transform().position(), c.camera);
        // The data is a local of this loop pass and goes before the world does, so the logic must
        // let go of it here.
        w.logic->wounded = nullptr;
    }
}

TEST(LocationStageMap, OnlyARepairedVanTakesThePlayerToTheMap) {
    TapWorld w;
    auto& controller = w.world.CreateWith<stagetest::TestController>("GameController");
    w.stage->SetServices(w.logic, w.logic, w.factory, w.hints, &controller);
    // A fresh player's van is not repaired, so this call leaves the controller alone and shows the
    // one info text.
    w.stage->OpenAdventureMapIfCan();
    EXPECT_EQ(controller.mapOpenings, 0);
    ASSERT_EQ(w.factory->infoTexts.size(), 1u);
    EXPECT_EQ(w.factory->infoTexts[0], "Repair the van to travel.");

    w.logic->VanData().RepairVanNow();
    w.stage->OpenAdventureMapIfCan();
    EXPECT_EQ(controller.mapOpenings, 1);
    // Still one text, the one from the refused attempt: opening the map shows no notice of its
    // own.
    EXPECT_EQ(w.factory->infoTexts.size(), 1u);
}
